#include "models/LyricLine.h"
#include "platform/medialibrary/MusicFolderLyrics.h"
#include "support/TaggedAudioFixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The lyrics of music-folder songs, read from real files tagged by real tools (mutagen): each tag
// format's lyrics, synchronised ID3 lyrics with their times, the .lrc file beside the audio file
// (UTF-8 with or without a byte-order mark, or GB18030), and the tags winning over the side file.
class TestMusicFolderLyrics : public QObject
{
    Q_OBJECT

private slots:
    void readsTagsThenTheSideFile_data();
    void readsTagsThenTheSideFile();
};

void TestMusicFolderLyrics::readsTagsThenTheSideFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("sideFile"); // the .lrc beside the copy; none when empty
    QTest::addColumn<QStringList>("lines");   // the parsed lines' texts; empty for no lyrics

    const QStringList tagged{u"第一行歌词"_s, u"Second line"_s};
    const QByteArray lrc = u"[00:01.00]旁边的歌词\n[00:02.00]第二行"_s.toUtf8();
    const QStringList beside{u"旁边的歌词"_s, u"第二行"_s};
    QTest::addRow("ID3 USLT") << u"tagged.mp3"_s << QByteArray() << tagged;
    QTest::addRow("Vorbis LYRICS") << u"tagged.flac"_s << QByteArray() << tagged;
    QTest::addRow("MP4 lyr") << u"tagged.m4a"_s << QByteArray() << tagged;
    QTest::addRow("ID3 SYLT") << u"synced-lyrics.mp3"_s << QByteArray() << QStringList{u"第一句"_s, u"Second line"_s};
    QTest::addRow("tags win over the side file") << u"tagged.mp3"_s << lrc << tagged;
    QTest::addRow("side file") << u"plain.wav"_s << lrc << beside;
    QTest::addRow("side file with a byte-order mark") << u"plain.wav"_s << QByteArray("\xEF\xBB\xBF" + lrc) << beside;
    QTest::addRow("side file in GB18030")
        << u"plain.wav"_s << QByteArray(QStringEncoder("GB18030").encode(u"[00:01.00]旁边的歌词\n[00:02.00]第二行"_s))
        << beside;
    QTest::addRow("nothing anywhere") << u"plain.wav"_s << QByteArray() << QStringList();
    QTest::addRow("an empty side file") << u"plain.wav"_s << QByteArray("\n  \n") << QStringList();
}

void TestMusicFolderLyrics::readsTagsThenTheSideFile()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, sideFile);
    QFETCH(QStringList, lines);

    QTemporaryDir folder;
    const QString suffix = fixture.section(u'.', -1);
    const QString audio = TaggedAudioFixtures::place(fixture, folder.path(), u"晴天."_s + suffix);
    if (!sideFile.isEmpty()) {
        QFile lrc(folder.filePath(u"晴天.lrc"_s));
        QVERIFY(lrc.open(QIODevice::WriteOnly));
        lrc.write(sideFile);
    }

    const std::optional<QString> text = MusicFolderLyrics::read(audio);
    QCOMPARE(text.has_value(), !lines.isEmpty());
    QStringList parsed;
    for (const LyricLine &line : LyricLine::parse(text.value_or(QString())))
        parsed << line.text();
    QCOMPARE(parsed, lines);
    if (fixture == u"synced-lyrics.mp3"_s)
        QVERIFY2(text->startsWith(u"[00:00.50]第一句\n[01:01.25]Second line"_s), qPrintable(*text));
}

QTEST_GUILESS_MAIN(TestMusicFolderLyrics)
#include "tst_musicfolderlyrics.moc"
