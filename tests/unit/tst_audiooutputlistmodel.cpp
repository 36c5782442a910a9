#include "support/SilentPlayer.h"

#include "viewmodels/nowplaying/AudioOutputListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The output-device picker's list: the default output first, then the devices, the one playback
// goes to marked, and a choice reaching the player.
class TestAudioOutputListModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void marksTheOutputInUse_data();
    void marksTheOutputInUse();
    void choosingARowSendsThePlayerThere_data();
    void choosingARowSendsThePlayerThere();

private:
    QList<bool> marks() const;

    std::unique_ptr<SilentPlayer> m_silent;
    AudioPlayerService *m_player = nullptr;
    std::unique_ptr<AudioOutputListModel> m_model;
};

namespace {
const QList<AudioOutputListModel::Output> outputs{{"speakers", u"内置扬声器"_s}, {"usb", u"USB 耳机"_s}};
}

void TestAudioOutputListModel::init()
{
    m_silent = std::make_unique<SilentPlayer>();
    m_player = &m_silent->player();
    m_model = std::make_unique<AudioOutputListModel>(*m_player);
    new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
    m_model->setOutputs(outputs, "usb");
}

void TestAudioOutputListModel::cleanup()
{
    m_model.reset();
    m_player = nullptr;
    m_silent.reset();
}

QList<bool> TestAudioOutputListModel::marks() const
{
    QList<bool> result;
    for (int row = 0; row < m_model->rowCount(); ++row)
        result << m_model->index(row).data(AudioOutputListModel::IsChosenRole).toBool();
    return result;
}

void TestAudioOutputListModel::marksTheOutputInUse_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QList<bool>>("marked");
    QTest::addRow("nothing chosen: the default") << QByteArray() << QList<bool>{true, false, false};
    QTest::addRow("a device") << QByteArray("speakers") << QList<bool>{false, true, false};
    // The default output's own row is not the one marked: choosing it pins that device.
    QTest::addRow("the device that is also the default") << QByteArray("usb") << QList<bool>{false, false, true};
    QTest::addRow("a device that went away: the default plays")
        << QByteArray("bluetooth") << QList<bool>{true, false, false};
}

void TestAudioOutputListModel::marksTheOutputInUse()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QList<bool>, marked);
    m_player->setOutputDevice(chosen);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->index(0).data(AudioOutputListModel::NameRole).toString(), u"系统默认输出"_s);
    QCOMPARE(m_model->index(0).data(AudioOutputListModel::DetailRole).toString(), u"USB 耳机"_s);
    QCOMPARE(m_model->index(1).data(AudioOutputListModel::NameRole).toString(), u"内置扬声器"_s);
    QCOMPARE(m_model->index(1).data(AudioOutputListModel::DetailRole).toString(), QString());
    QCOMPARE(marks(), marked);
}

void TestAudioOutputListModel::choosingARowSendsThePlayerThere_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QList<bool>>("marked");
    QTest::addRow("a device") << 1 << QByteArray("speakers") << QList<bool>{false, true, false};
    QTest::addRow("back to the default") << 0 << QByteArray() << QList<bool>{true, false, false};
    QTest::addRow("past the end: nothing") << 3 << QByteArray("usb") << QList<bool>{false, false, true};
    QTest::addRow("negative: nothing") << -1 << QByteArray("usb") << QList<bool>{false, false, true};
}

void TestAudioOutputListModel::choosingARowSendsThePlayerThere()
{
    QFETCH(int, row);
    QFETCH(QByteArray, device);
    QFETCH(QList<bool>, marked);
    m_model->choose(2);
    QCOMPARE(m_player->outputDevice(), QByteArray("usb"));
    QSignalSpy marksChanged(m_model.get(), &QAbstractItemModel::dataChanged);
    m_model->choose(row);
    QCOMPARE(m_player->outputDevice(), device);
    QCOMPARE(marks(), marked);
    const bool moved = row >= 0 && row < m_model->rowCount();
    QCOMPARE(marksChanged.count(), moved ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestAudioOutputListModel)
#include "tst_audiooutputlistmodel.moc"
