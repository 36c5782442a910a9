/*
 * Looks for lyrics in two places, in order. fromTags opens the file with TagLib without reading
 * its audio properties and takes the first non-blank LYRICS value; for MPEG files it then takes
 * the first SYLT frame that yields text. Only when neither gives text does fromSideFile try the
 * base name with ".lrc", then ".LRC". Text counts only if something is left after trimming, yet it
 * is returned untrimmed.
 */
#include "platform/medialibrary/MusicFolderLyrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tpropertymap.h>

namespace {

QString toQString(const TagLib::String &text)
{
    return QString::fromStdWString(text.toWString());
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// "[mm:ss.xx]text" lines of a SYLT frame whose times are milliseconds (times in MPEG frames say
// nothing without the stream's frame length, so such a frame gives its lines untimed).
QString lrcOf(const TagLib::ID3v2::SynchronizedLyricsFrame &frame)
{
    // Any other timestamp format lists the lines without times.
    const bool timed = frame.timestampFormat() == TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds;
    QStringList lines;
    for (const auto &entry : frame.synchedText()) {
        const QString text = toQString(entry.text).trimmed();
        if (!timed) {
            lines.append(text);
            continue;
        }
        // 83450 ms gives 8345 centiseconds: minutes 8345 / 6000 = 1, seconds 83 % 60 = 23,
        // hundredths 45, so "[01:23.45]". Past 99 minutes the minute field grows beyond two
        // digits.
        const uint centiseconds = entry.time / 10;
        lines.append(QStringLiteral("[%1:%2.%3]%4")
                         .arg(centiseconds / 6000, 2, 10, QLatin1Char('0'))
                         .arg(centiseconds / 100 % 60, 2, 10, QLatin1Char('0'))
                         .arg(centiseconds % 100, 2, 10, QLatin1Char('0'))
                         .arg(text));
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> fromTags(const QString &audioPath)
{
    // The false asks TagLib not to read audio properties; only tags are wanted.
    const TagLib::FileRef file(QFile::encodeName(audioPath).constData(), false);
    if (file.isNull())
        return std::nullopt;
    // TagLib names the unsynchronised lyrics of every tag format LYRICS.
    const TagLib::PropertyMap properties = file.file()->properties();
    if (const auto lyrics = properties.find("LYRICS"); lyrics != properties.end()) {
        for (const TagLib::String &value : lyrics->second) {
            if (const std::optional<QString> text = nonEmpty(toQString(value)))
                return text;
        }
    }
    // Only MPEG files are searched for SYLT frames; other formats stop at the LYRICS property.
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file.file()); mpeg && mpeg->hasID3v2Tag()) {
        for (const TagLib::ID3v2::Frame *frame : mpeg->ID3v2Tag()->frameList("SYLT")) {
            if (const auto *synced = dynamic_cast<const TagLib::ID3v2::SynchronizedLyricsFrame *>(frame)) {
                if (const std::optional<QString> text = nonEmpty(lrcOf(*synced)))
                    return text;
            }
        }
    }
    return std::nullopt;
}

QString decodeLyricFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Bytes that are valid UTF-8 are taken as they are. Otherwise GB18030 is used when Qt provides
    // it; if not, the UTF-8 text with its replacement characters is returned.
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? QString(gb18030.decode(bytes)) : text;
}

std::optional<QString> fromSideFile(const QString &audioPath)
{
    const QFileInfo audio(audioPath);
    const QDir folder = audio.dir();
    for (const QString &suffix : {QStringLiteral(".lrc"), QStringLiteral(".LRC")}) {
        QFile file(folder.filePath(audio.completeBaseName() + suffix));
        // A missing file has size 0 and fails to open, so it is skipped like an oversized one.
        if (file.size() > MusicFolderLyrics::maximumSideFileBytes || !file.open(QIODevice::ReadOnly))
            continue;
        if (const std::optional<QString> text = nonEmpty(decodeLyricFile(file.readAll())))
            return text;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> MusicFolderLyrics::read(const QString &audioPath)
{
    // Lyrics in the tags win over a side file, even when both exist.
    if (std::optional<QString> embedded = fromTags(audioPath))
        return embedded;
    return fromSideFile(audioPath);
}
