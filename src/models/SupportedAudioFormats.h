#pragma once

#include <QString>
#include <QStringList>

// Which files count as audio, for the import store and the music folder alike: a fixed list of lower-case extensions (callers
// lower-case a name's extension before they look it up) and the MIME types the file pickers offer.
class SupportedAudioFormats
{
public:
    // The extensions in their fixed order: the 20 the pickers have always named, starting "mp3",
    // "m4a", "wav", then the further spellings of the containers the decoder plays ("oga", "aif", …).
    // The import store, the music-folder scan and the WebDAV listing all take this one list.
    static const QStringList &extensions();

    // MIME type names for the pickers: MP3, MPEG-4 audio, WAV, AIFF and any audio first, then the
    // type the MIME database gives for each further extension it knows (doubles kept, in order).
    static const QStringList &mimeTypes();

    // "支持格式: MP3, M4A, WAV, …": the extensions in upper case, for the screens that list them.
    static QString displayText();

    // Whether the name's last extension, lower-cased, is one of extensions().
    static bool isAudioFileName(const QString &fileName);
};
