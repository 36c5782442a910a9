/*
 * Writes a folder of tagged MP3 tracks. One short silent MP3 is made with ffmpeg, and each track
 * is that audio behind a freshly built ID3v2.4 tag, written to the per-artist folder that
 * trackPath gives.
 */
#include "support/GeneratedMusicFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray syncsafe(quint32 value)
{
    QByteArray bytes;
    // Seven bits per byte, high part first: 200 becomes the bytes 00 00 01 48.
    for (int shift : {21, 14, 7, 0})
        bytes.append(static_cast<char>((value >> shift) & 0x7f));
    return bytes;
}

// An ID3v2.4 text frame in UTF-8.
QByteArray textFrame(const char *id, const QString &text)
{
    // The leading byte selects UTF-8 for the text; the two zero bytes after the size are the frame
    // flags.
    const QByteArray body = '\x03' + text.toUtf8();
    return QByteArray(id) + syncsafe(quint32(body.size())) + QByteArray(2, '\0') + body;
}

QByteArray taggedTrack(const QByteArray &audio, int index)
{
    const QByteArray frames = textFrame("TIT2", QStringLiteral("歌曲 %1").arg(index))
        + textFrame("TPE1", QStringLiteral("歌手 %1").arg((index / 4) % 4000))
        + textFrame("TALB", QStringLiteral("专辑 %1").arg(index / 4))
        + textFrame("TRCK", QString::number(index % 4 + 1));
    // The tag header is "ID3", version 4.0 and no flags, followed by the size of the frames alone
    // in syncsafe form.
    return QByteArray("ID3\x04\x00\x00", 6) + syncsafe(quint32(frames.size())) + frames + audio;
}

QByteArray silentMp3()
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("silence.mp3"));
    // ffmpeg is asked to write no ID3 tag of its own, so each track carries only the tag added
    // here. A missing or failing ffmpeg shows up as an empty result.
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "0.2", "-c:a",
                       "libmp3lame", "-b:a", "8k", "-id3v2_version", "0", path});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString GeneratedMusicFolder::trackPath(const QString &folder, int index)
{
    return QStringLiteral("%1/歌手 %2/%3.mp3").arg(folder).arg((index / 4) % 4000).arg(index);
}

bool GeneratedMusicFolder::write(const QString &folder, int trackCount)
{
    const QByteArray audio = silentMp3();
    if (audio.isEmpty())
        return false;
    for (int index = 0; index < trackCount; ++index) {
        const QString path = trackPath(folder, index);
        // One mkpath per artist folder, on the first of its four tracks. Past 16,000 tracks the
        // artist numbers wrap: track 16004 goes to "歌手 1", whose folder was made at track 4.
        if (index < 4000 * 4 && index % 4 == 0 && !QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(taggedTrack(audio, index)) < 0)
            return false;
    }
    return true;
}
