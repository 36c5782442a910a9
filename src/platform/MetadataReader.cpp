/*
 * Reads a song file's tags, and when asked its duration too, into AssetMetadata. TagLib opens the
 * file first; when it has a reader for the format, collectTagLibItems walks the tags that format
 * carries, main tag first, turning each field into a MetadataItem named "<tag kind>/<key>" and,
 * for title, artist, creator, album and artwork, marking it with a common key. FFmpeg, through the
 * shared DecodingLibrary, gives the duration, and gives the tags too for files TagLib cannot read.
 * Tags added after the main one keep their items but give up any common key an earlier tag already
 * filled, and commonMetadata is finally the items that kept one.
 */
#include "platform/MetadataReader.h"

#include "platform/audio/Decoding.h"
#include "platform/audio/DecodingLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/aifffile.h>
#include <taglib/speexfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace {

// The common keys are the shared names under which the same field of different tag formats is
// found, such as ID3v2 "TIT2" and Xiph "TITLE", both under kTitle.
const QString kTitle = QStringLiteral("title");
const QString kArtist = QStringLiteral("artist");
const QString kCreator = QStringLiteral("creator");
const QString kAlbumName = QStringLiteral("albumName");
const QString kArtwork = QStringLiteral("artwork");

QString toQString(const TagLib::String &text)
{
    // toCString(true) gives the text as UTF-8, so no character is lost on the way to QString.
    return QString::fromUtf8(text.toCString(true));
}

QByteArray toQByteArray(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Several values of one field (two artists): joined as ID3v2.4 frames are, so every tag format and every
// reader of the items gives the same text.
QString joinedValues(const TagLib::StringList &values)
{
    // Example: the values "A" and "B" read "A / B".
    return toQString(values.toString(" / "));
}

MetadataItem textItem(const QString &identifier, const QString &commonKey, const QString &value)
{
    // Exactly one of the two values is set: the text here, the bytes in dataItem; hasValue looks
    // at whichever one is present.
    return MetadataItem{identifier, commonKey, value, std::nullopt};
}

MetadataItem dataItem(const QString &identifier, const QString &commonKey, const QByteArray &value)
{
    return MetadataItem{identifier, commonKey, std::nullopt, value};
}

// Looks a key up in a small table of (key, common key) pairs.
template <size_t N>
QString commonKeyFor(const QString &key, const std::pair<const char *, const QString *> (&table)[N],
                     Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    // The first pair whose key matches wins; an empty string means no common field, which
    // addFurtherTag and commonSubset both treat as unmarked.
    for (const auto &[name, common] : table) {
        if (key.compare(QLatin1String(name), sensitivity) == 0)
            return *common;
    }
    return QString();
}

void collectId3v2(const TagLib::ID3v2::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"TIT2", &kTitle}, {"TPE1", &kArtist}, {"TCOM", &kCreator}, {"TALB", &kAlbumName}, {"APIC", &kArtwork}};
    for (const TagLib::ID3v2::Frame *frame : tag->frameList()) {
        // Frame ids are read by their length, since the ByteVector need not end in a zero byte.
        const QString frameId = QString::fromLatin1(frame->frameID().data(), static_cast<qsizetype>(frame->frameID().size()));
        const QString identifier = QStringLiteral("id3/") + frameId;
        const QString commonKey = commonKeyFor(frameId, common);
        // The casts go from the most particular frame kind to the most general: user text frames
        // are also text identification frames, so they are excluded there and read through
        // toString, like every frame of an unknown kind.
        if (const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)) {
            items.append(dataItem(identifier, commonKey, toQByteArray(picture->picture())));
        } else if (const auto *lyrics = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame *>(frame)) {
            items.append(textItem(identifier, commonKey, toQString(lyrics->text())));
        } else if (const auto *synced = dynamic_cast<const TagLib::ID3v2::SynchronizedLyricsFrame *>(frame)) {
            QStringList lines;
            // Only the texts are kept: each synchronized line's time stamp is dropped, and the
            // lines are joined by line breaks.
            for (const auto &line : synced->synchedText())
                lines.append(toQString(line.text));
            items.append(textItem(identifier, commonKey, lines.join(QLatin1Char('\n'))));
        } else if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame);
                   text && !dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame)) {
            // ID3v2.4 keeps several values in one frame (two artists); TagLib's own text joins
            // them with a plain space, which reads as one name.
            items.append(textItem(identifier, commonKey, joinedValues(text->fieldList())));
        } else {
            items.append(textItem(identifier, commonKey, toQString(frame->toString())));
        }
    }
}

void collectId3v1(const TagLib::ID3v1::Tag *tag, QList<MetadataItem> &items)
{
    // An empty ID3v1 tag adds no items; add also skips each blank field on its own.
    if (!tag || tag->isEmpty())
        return;
    const auto add = [&items](const char *key, const QString &commonKey, const QString &value) {
        if (!value.isEmpty())
            items.append(textItem(QStringLiteral("id3v1/") + QLatin1String(key), commonKey, value));
    };
    add("title", kTitle, toQString(tag->title()));
    add("artist", kArtist, toQString(tag->artist()));
    add("album", kAlbumName, toQString(tag->album()));
    // Track 0 stands for no track in ID3v1, so only a positive number is added, and it gets no
    // common key.
    if (tag->track() > 0)
        add("track", QString(), QString::number(tag->track()));
}

// MP4 atom names hold bytes such as 0xA9 (©) that are written as %XX.
QString mp4AtomKey(const TagLib::String &name)
{
    // Example: "©nam" gives the Latin-1 bytes A9 6E 61 6D and the key "%A9nam", the form the
    // common table below is written in.
    const TagLib::ByteVector bytes = name.data(TagLib::String::Latin1);
    QString key;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes outside printable ASCII, and '%' itself, become '%' followed by two upper-case hex
        // digits (byte 9 gives "%09"), so no escape can be read as a plain name.
        if (value >= 0x20 && value < 0x7f && value != '%')
            key.append(QLatin1Char(static_cast<char>(value)));
        else
            key.append(QStringLiteral("%%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    }
    return key;
}

void collectMp4(const TagLib::MP4::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"%A9nam", &kTitle}, {"%A9ART", &kArtist}, {"%A9wrt", &kCreator}, {"%A9alb", &kAlbumName}, {"covr", &kArtwork}};
    const TagLib::MP4::ItemMap map = tag->itemMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString key = mp4AtomKey(it->first);
        const QString identifier = QStringLiteral("itsk/") + key;
        const QString commonKey = commonKeyFor(key, common);
        const TagLib::MP4::Item &item = it->second;
        // TagLib keeps one kind of value per item and gives empty lists for the others.
        if (!item.toCoverArtList().isEmpty()) {
            // Cover art is tested first, and only the first picture of a list is kept.
            items.append(dataItem(identifier, commonKey, toQByteArray(item.toCoverArtList().front().data())));
        } else if (!item.toStringList().isEmpty()) {
            // Several strings are joined with a comma here, unlike the " / " of joinedValues.
            items.append(textItem(identifier, commonKey, toQString(item.toStringList().toString(", "))));
        } else if (!item.toByteVectorList().isEmpty()) {
            items.append(dataItem(identifier, commonKey, toQByteArray(item.toByteVectorList().front())));
        } else if (key == QLatin1String("trkn") || key == QLatin1String("disk")) {
            items.append(textItem(identifier, commonKey,
                                  QStringLiteral("%1/%2").arg(item.toIntPair().first).arg(item.toIntPair().second)));
        } else {
            // Every other item is read as a single integer.
            items.append(textItem(identifier, commonKey, QString::number(item.toInt())));
        }
    }
}

const QString kPictureKey = QStringLiteral("xiph/METADATA_BLOCK_PICTURE");

void collectFlacPictures(const TagLib::List<TagLib::FLAC::Picture *> &pictures, QList<MetadataItem> &items)
{
    // Each picture becomes its own item under the one identifier, and all of them are marked as
    // artwork.
    for (const TagLib::FLAC::Picture *picture : pictures)
        items.append(dataItem(kPictureKey, kArtwork, toQByteArray(picture->data())));
}

void collectXiph(TagLib::Ogg::XiphComment *comment, QList<MetadataItem> &items)
{
    if (!comment)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"TITLE", &kTitle}, {"ARTIST", &kArtist}, {"COMPOSER", &kCreator}, {"ALBUM", &kAlbumName}};
    const TagLib::Ogg::FieldListMap fields = comment->fieldListMap();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString field = toQString(it->first);
        // Field names are compared case-sensitively against the upper-case table.
        items.append(textItem(QStringLiteral("xiph/") + field, commonKeyFor(field, common), joinedValues(it->second)));
    }
    // Pictures embedded in the comment come after its text fields.
    collectFlacPictures(comment->pictureList(), items);
}

void collectInfo(const TagLib::RIFF::Info::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"INAM", &kTitle}, {"IART", &kArtist}, {"IPRD", &kAlbumName}};
    const TagLib::RIFF::Info::FieldListMap fields = tag->fieldListMap();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // RIFF chunk ids are bytes read by their length, like ID3v2 frame ids.
        const QString chunk = QString::fromLatin1(it->first.data(), static_cast<qsizetype>(it->first.size()));
        items.append(textItem(QStringLiteral("riff/") + chunk, commonKeyFor(chunk, common), toQString(it->second)));
    }
}

void collectApe(const TagLib::APE::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"Title", &kTitle}, {"Artist", &kArtist}, {"Composer", &kCreator}, {"Album", &kAlbumName},
        {"Cover Art (Front)", &kArtwork}};
    const TagLib::APE::ItemListMap map = tag->itemListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const TagLib::APE::Item &item = it->second;
        const QString key = toQString(item.key());
        const QString identifier = QStringLiteral("apev/") + key;
        // APE keys are matched ignoring case, so "TITLE" and "title" also count as the title.
        const QString commonKey = commonKeyFor(key, common, Qt::CaseInsensitive);
        if (item.type() == TagLib::APE::Item::Binary) {
            // A binary cover item is a file name, a zero byte and the picture.
            const QByteArray raw = toQByteArray(item.binaryData());
            // Example: "cover.jpg", a zero byte and the image give the image alone; with no zero
            // byte, the whole data is kept.
            const qsizetype nameEnd = raw.indexOf('\0');
            items.append(dataItem(identifier, commonKey, nameEnd < 0 ? raw : raw.mid(nameEnd + 1)));
        } else {
            items.append(textItem(identifier, commonKey, toQString(item.values().toString(", "))));
        }
    }
}

void collectProperties(const TagLib::File *file, QList<MetadataItem> &items)
{
    static const std::pair<const char *, const QString *> common[] = {
        {"TITLE", &kTitle}, {"ARTIST", &kArtist}, {"COMPOSER", &kCreator}, {"ALBUM", &kAlbumName}};
    // Formats without a branch of their own fall back to TagLib's generic property map, under the
    // "tag/" prefix.
    const TagLib::PropertyMap properties = file->properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString key = toQString(it->first);
        items.append(textItem(QStringLiteral("tag/") + key, commonKeyFor(key, common), joinedValues(it->second)));
    }
}

bool hasValue(const MetadataItem &item)
{
    // An item with an empty text or empty bytes does not count as giving its field a value.
    return (item.stringValue && !item.stringValue->isEmpty()) || (item.dataValue && !item.dataValue->isEmpty());
}

// Adds the items of a further tag of the file after those of its main tag. Files often carry the
// same fields twice (an MP3 with ID3v2 and a 30-byte Latin-1 ID3v1 copy, a WAV with ID3v2 and
// RIFF INFO): the further tag's items stay in the list, but stand for a common field only when
// no earlier tag gave that field a value, so a truncated or "??" copy never replaces the full text.
template <typename Collect>
void addFurtherTag(QList<MetadataItem> &items, Collect collect)
{
    // These are the common keys that the tags collected so far have already filled with a
    // non-empty value.
    QSet<QString> given;
    for (const MetadataItem &item : std::as_const(items)) {
        if (!item.commonKey.isEmpty() && hasValue(item))
            given.insert(item.commonKey);
    }
    const qsizetype first = items.size();
    collect(items);
    // Example: ID3v2 gave "TIT2" as the title; the ID3v1 "title" item that follows is kept with
    // its key cleared, so commonSubset leaves it out, while an ID3v1 album still counts when ID3v2
    // had none.
    for (qsizetype i = first; i < items.size(); ++i) {
        if (given.contains(items.at(i).commonKey))
            items[i].commonKey.clear();
    }
}

// Every tag the file carries, in the order a player would prefer them: the format's main tag
// first.
QList<MetadataItem> collectTagLibItems(TagLib::File *file)
{
    QList<MetadataItem> items;
    // dynamic_cast picks the file's format, and each branch reads the tags that format can carry.
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        collectId3v2(mpeg->ID3v2Tag(), items);
        // APE comes before ID3v1, so an APE value fills a field left empty by ID3v2 before ID3v1
        // can.
        addFurtherTag(items, [mpeg](QList<MetadataItem> &list) { collectApe(mpeg->APETag(), list); });
        addFurtherTag(items, [mpeg](QList<MetadataItem> &list) { collectId3v1(mpeg->ID3v1Tag(), list); });
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        collectMp4(mp4->tag(), items);
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        collectXiph(flac->xiphComment(), items);
        // FLAC's own picture blocks follow the Vorbis comment's fields without addFurtherTag, so
        // they keep the artwork key even when the comment held a picture.
        collectFlacPictures(flac->pictureList(), items);
        addFurtherTag(items, [flac](QList<MetadataItem> &list) { collectId3v2(flac->ID3v2Tag(), list); });
    } else if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file)) {
        collectXiph(vorbis->tag(), items);
    } else if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file)) {
        collectXiph(opus->tag(), items);
    } else if (auto *speex = dynamic_cast<TagLib::Ogg::Speex::File *>(file)) {
        collectXiph(speex->tag(), items);
    } else if (auto *oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File *>(file)) {
        collectXiph(oggFlac->tag(), items);
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        collectId3v2(wav->ID3v2Tag(), items);
        addFurtherTag(items, [wav](QList<MetadataItem> &list) { collectInfo(wav->InfoTag(), list); });
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file)) {
        collectId3v2(aiff->tag(), items);
    } else if (auto *trueAudio = dynamic_cast<TagLib::TrueAudio::File *>(file)) {
        collectId3v2(trueAudio->ID3v2Tag(), items);
    } else if (auto *ape = dynamic_cast<TagLib::APE::File *>(file)) {
        collectApe(ape->APETag(), items);
    } else if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(file)) {
        collectApe(wavPack->APETag(), items);
    } else if (auto *musepack = dynamic_cast<TagLib::MPC::File *>(file)) {
        collectApe(musepack->APETag(), items);
    } else {
        collectProperties(file, items);
    }
    return items;
}

QList<MetadataItem> commonSubset(const QList<MetadataItem> &items)
{
    QList<MetadataItem> common;
    for (const MetadataItem &item : items) {
        // Only the items that still carry a common key are kept, in the order they were collected.
        if (!item.commonKey.isEmpty())
            common.append(item);
    }
    return common;
}

QString missingFileError(const QString &filePath)
{
    return QStringLiteral("文件不存在: %1").arg(filePath);
}

// The file as FFmpeg reads it, or why it cannot: the decoding library's reason when it is missing.
MediaFileReading readMedia(const QString &filePath, MediaFileParts parts)
{
    const DecodingLibrary &library = DecodingLibrary::shared();
    // decoding() is null when the decoding library could not be loaded; the library's error text
    // is then the reason given.
    if (!library.decoding())
        return MediaFileReading{std::nullopt, std::nullopt, library.errorText()};
    return library.decoding()->readMediaFile(filePath, parts);
}

// The parts asked for: the tags from TagLib, or from FFmpeg for a file TagLib has no reader
// for; the duration from FFmpeg, which then opens the file once for both.
AssetMetadata readFile(const QString &filePath, MediaFileParts parts)
{
    AssetMetadata result;
    // DurationAndTags is the only value that also asks for the duration; with Tags alone, neither
    // the duration nor its error is ever set.
    const bool withDuration = parts == MediaFileParts::DurationAndTags;
    // isFile is false for a missing path and for a directory; both report the same missing-file
    // error.
    if (!QFileInfo(filePath).isFile()) {
        result.metadataError = missingFileError(filePath);
        if (withDuration)
            result.durationError = result.metadataError;
        return result;
    }
    // The argument false skips TagLib's audio properties, so the duration comes from FFmpeg alone.
    TagLib::FileRef tagFile(QFile::encodeName(filePath).constData(), false);
    // A null FileRef means TagLib has no reader for the format or could not open the file.
    const bool tagLibReads = !tagFile.isNull();
    MediaFileReading media;
    // FFmpeg is asked only for what TagLib cannot give: when a duration is wanted, it reads the
    // tags too only if TagLib cannot; otherwise it is opened only when TagLib cannot read the
    // file.
    if (withDuration)
        media = readMedia(filePath, tagLibReads ? MediaFileParts::Duration : MediaFileParts::DurationAndTags);
    else if (!tagLibReads)
        media = readMedia(filePath, MediaFileParts::Tags);
    if (withDuration) {
        result.duration = media.duration;
        if (!media.duration)
            result.durationError = media.error;
    }
    if (tagLibReads) {
        result.metadata = collectTagLibItems(tagFile.file());
    } else if (media.items) {
        result.metadata = std::move(media.items);
    } else {
        // With no tags from either reader, the result has no commonMetadata, while a duration
        // already read stays in the result.
        result.metadataError = media.error;
        return result;
    }
    result.commonMetadata = commonSubset(*result.metadata);
    return result;
}

} // namespace

AssetMetadata MetadataReader::read(const QString &filePath)
{
    // Asks for both parts; a missing file sets both errors.
    return readFile(filePath, MediaFileParts::DurationAndTags);
}

AssetMetadata MetadataReader::readTags(const QString &filePath)
{
    // Tags only: the duration and its error stay unset.
    return readFile(filePath, MediaFileParts::Tags);
}
