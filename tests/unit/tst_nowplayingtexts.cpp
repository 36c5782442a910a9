#include "viewmodels/nowplaying/LyricsOffsetEditor.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The now-playing screen's small rules that need no player: the play-mode cycle, the quality label
// and the offset description.
class TestNowPlayingTexts : public QObject
{
    Q_OBJECT

private slots:
    void playModeCycle();
    void qualityLabel_data();
    void qualityLabel();
    void offsetDescription_data();
    void offsetDescription();
};

void TestNowPlayingTexts::playModeCycle()
{
    const QList<PlayMode> expected{PlayMode::Shuffle, PlayMode::RepeatAll, PlayMode::RepeatOne, PlayMode::Sequential};
    PlayMode mode = PlayMode::Sequential;
    for (PlayMode next : expected) {
        mode = NowPlayingViewModel::nextPlayMode(mode);
        QCOMPARE(mode, next);
    }
}

void TestNowPlayingTexts::qualityLabel_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("label");
    QTest::addRow("nothing stored") << std::optional<QString>() << u"320kbps"_s;
    QTest::addRow("128k") << std::optional<QString>(u"128k"_s) << u"128kbps"_s;
    QTest::addRow("192k") << std::optional<QString>(u"192k"_s) << u"192kbps"_s;
    QTest::addRow("flac") << std::optional<QString>(u"flac"_s) << u"FLAC"_s;
    QTest::addRow("case matters") << std::optional<QString>(u"FLAC"_s) << u"FLAC"_s;
    QTest::addRow("anything else as stored") << std::optional<QString>(u"hires"_s) << u"hires"_s;
}

void TestNowPlayingTexts::qualityLabel()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, label);
    QCOMPARE(NowPlayingViewModel::qualityLabel(stored), label);
}

void TestNowPlayingTexts::offsetDescription_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("description");
    QTest::addRow("in sync") << qint64(0) << u"+0.0s"_s << u"歌词与音乐同步"_s;
    QTest::addRow("earlier") << qint64(300) << u"+0.3s"_s << u"歌词提前 0.3 秒"_s;
    QTest::addRow("later") << qint64(-1500) << u"-1.5s"_s << u"歌词延后 1.5 秒"_s;
    QTest::addRow("past the slider") << qint64(6000) << u"+6.0s"_s << u"歌词提前 6.0 秒"_s;
}

void TestNowPlayingTexts::offsetDescription()
{
    QFETCH(qint64, offset);
    QFETCH(QString, readout);
    QFETCH(QString, description);
    QCOMPARE(LyricsOffsetEditor::formatOffset(offset), readout);
    QCOMPARE(LyricsOffsetEditor::describe(offset), description);
}

QTEST_GUILESS_MAIN(TestNowPlayingTexts)
#include "tst_nowplayingtexts.moc"
