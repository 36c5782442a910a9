#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One tag item of an audio file, keyed the way the tag-reading code of the library expects:
// a key space, a slash and the key as the tag format names it.
struct MetadataItem
{
    // "id3/TIT2", "itsk/%A9nam", "xiph/TITLE", …; empty when the item has no key.
    QString identifier;
    // "title", "artist", "creator", "albumName" or "artwork" for the items that carry one of the
    // common fields; empty for the others.
    QString commonKey;
    std::optional<QString> stringValue;
    std::optional<QByteArray> dataValue;
};

// What one read of an audio file gives. Each of the three parts may fail on its own; a failed
// part carries the reason in words.
struct AssetMetadata
{
    // Seconds; absent when the file could not be opened as media. May be non-finite when the
    // container knows no length.
    std::optional<double> duration;
    QString durationError;

    // Both absent when no tag reader could open the file.
    std::optional<QList<MetadataItem>> commonMetadata;
    std::optional<QList<MetadataItem>> metadata;
    QString metadataError;
};

// Reads the duration and the tags of a local audio file. TagLib reads the tags; FFmpeg gives the
// duration (from the container, not from tag frames) and the tags of formats TagLib has no reader
// for (through the decoding library, which the first such read loads; when it cannot be loaded,
// its reason is the duration's error). Pure function of the file: safe to call from any thread, several at once; it blocks for
// the time of the read, so callers on the main thread hand it to a thread pool.
//
// The items come in the order the file holds them and are keyed as follows (the key text after
// the slash is the format's own; MP4 atom names write a byte outside printable ASCII as %XX):
//
//   tag format        identifier               common key  value
//   ID3v2 (MP3, WAV,  id3/<frame id>           TIT2 title, text frames, COMM, USLT: text;
//   AIFF, TTA, FLAC)  e.g. id3/TIT2, id3/TPE1, TPE1        SYLT: its lines joined by line breaks;
//                     id3/TALB, id3/TRCK,      artist,     APIC: the picture bytes;
//                     id3/APIC, id3/USLT,      TCOM        other frames: TagLib's text form.
//                     id3/SYLT (ID3v2.2 PIC    creator,    ID3v2.2 frames arrive under their
//                     arrives as id3/APIC)     TALB        ID3v2.4 ids.
//                                              albumName,
//                                              APIC artwork
//   ID3v1             id3v1/title, …/artist,   title,      text
//                     …/album, …/track         artist,
//                                              albumName
//   MP4 ilst (M4A)    itsk/<atom>              ©nam title, text (lists joined by ", ");
//                     e.g. itsk/%A9nam,        ©ART        trkn/disk: "n/m"; covr: the first
//                     itsk/%A9ART, itsk/aART,  artist,     picture's bytes; freeform atoms under
//                     itsk/%A9alb, itsk/trkn,  ©wrt        their full "----:mean:name" key
//                     itsk/covr, itsk/%A9lyr   creator,
//                                              ©alb
//                                              albumName,
//                                              covr artwork
//   Vorbis comments   xiph/<FIELD>             TITLE,      text (one item per field, its values
//                                                          joined by " / " as in ID3v2.4);
//   (FLAC, Ogg,       e.g. xiph/TITLE,         ARTIST,     FLAC picture blocks and
//   Opus, Speex)      xiph/ARTIST, xiph/ALBUM, COMPOSER    METADATA_BLOCK_PICTURE: the picture
//                     xiph/LYRICS,             creator,    bytes
//                     xiph/TRACKNUMBER,        ALBUM,
//                     xiph/METADATA_BLOCK_     picture
//                     PICTURE                  artwork
//   RIFF INFO (WAV)   riff/<chunk id>          INAM title, text
//                     e.g. riff/INAM, riff/IART IART artist,
//                                              IPRD albumName
//   APEv2 (APE, WV,   apev/<key>               Title,      text; binary cover items: the
//   MPC, MP3)         e.g. apev/Title,         Artist,     picture bytes after the file name
//                     apev/Cover Art (Front)   Composer
//                                              creator,
//                                              Album,
//                                              Cover Art
//                                              artwork
//   other TagLib      tag/<PROPERTY>           TITLE,      text (values joined by " / ")
//   formats (ASF, …)  e.g. tag/TITLE           ARTIST,
//                                              ALBUM
//   FFmpeg (formats   ffmpeg/<key>             title,      text; an attached picture stream
//   TagLib cannot     e.g. ffmpeg/title,       artist,     gives ffmpeg/attached_pic with its
//   open: DSF, …)     ffmpeg/attached_pic      composer    bytes
//                                              creator,
//                                              album
//                                              albumName,
//                                              attached_pic
//                                              artwork
//
// The common metadata is the subset of the items that carry a common key, in the same order.
// Where a file carries several tags (ID3v2, then APEv2 and ID3v1 in an MP3; ID3v2 in a FLAC;
// RIFF INFO after ID3v2 in a WAV), the items of a later tag carry a common key only for a field
// that no earlier tag gives a value: ID3v1 is 30 Latin-1 bytes per field and must not replace a
// full ID3v2 text.
class MetadataReader
{
public:
    static AssetMetadata read(const QString &filePath);
    // The tags alone, as read() gives them, without the duration: FFmpeg opens the file only when
    // TagLib has no reader for it. What showing a cover needs; the container is not probed and
    // the audio not measured.
    static AssetMetadata readTags(const QString &filePath);
};
