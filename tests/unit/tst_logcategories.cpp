/*
 * Checks that each area of the program writes its console lines through its own Qt logging
 * category, at the expected level, and that the console handler prints those lines without the
 * category. CategoryRecorder installs a process-wide message handler that captures the category,
 * type and text of every message while it lives, instead of printing it. Each data row pairs a
 * category and level with an action run in a fresh TestHome, and with the fixed start of the line
 * that action must write. The main test runs the action twice: once to find exactly one such line,
 * and once under a filter rule that disables that category at that level.
 */
#include "platform/LogCategories.h"
#include "support/TestHome.h"

#include "models/WebDAVConfig.h"
#include "platform/DefaultsStore.h"
#include "platform/UserNotices.h"
#include "platform/audio/WavSink.h"
#include "platform/medialibrary/MusicFolderIndex.h"
#include "platform/mpris/MprisService.h"
#include "platform/mpris/NowPlayingCenter.h"
#include "services/backend/BackendClient.h"
#include "services/backend/LoggingService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/ImportedSongIndex.h"
#include "services/navidrome/NavidromeService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/tags/StreamTags.h"
#include "services/webdav/WebDAVSongIds.h"
#include "viewmodels/common/ImportPickerFilters.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// Something the program does that writes a console line; it runs in a fresh home.
using Action = std::function<void(const TestHome &home)>;

// One captured message: the category name taken from the message context, its severity and its
// text.
struct Record
{
    QString category;
    QtMsgType type;
    QString text;
};

// Records every message with its category while it lives, instead of printing it.
class CategoryRecorder
{
public:
    // s_active is set before the handler goes in, so a message that arrives as soon as it is
    // installed already has a recorder to land in. The handler being replaced is kept for the
    // destructor.
    CategoryRecorder()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&CategoryRecorder::handle);
    }
    // The replaced handler is put back before s_active is cleared, so no message can reach handle
    // while s_active is null. Only one recorder may live at a time, because a second one would
    // take over s_active.
    ~CategoryRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    CategoryRecorder(const CategoryRecorder &) = delete;
    CategoryRecorder &operator=(const CategoryRecorder &) = delete;

    // Returns a copy taken under the lock, since messages may be handled on other threads while
    // the test reads.
    QList<Record> records() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_records;
    }

private:
    // Does not pass the message on to the replaced handler, so nothing that is recorded reaches
    // the console.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const QMutexLocker lock(&s_active->m_mutex);
        s_active->m_records.append({QString::fromLatin1(context.category), type, text});
    }

    // A QtMessageHandler is a plain function pointer with no context, so this static is how handle
    // finds the live recorder.
    static inline CategoryRecorder *s_active = nullptr;
    mutable QMutex m_mutex;
    QList<Record> m_records;
    QtMessageHandler m_previous = nullptr;
};

// The records whose text starts with the line's fixed part (paths and times follow it).
QList<Record> recordsOf(const QList<Record> &records, const QString &lineStart)
{
    QList<Record> found;
    for (const Record &record : records) {
        if (record.text.startsWith(lineStart))
            found.append(record);
    }
    return found;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only. The calling action goes on, and the
    // failure is caught by the currentTestFailed check after the action.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Lets the std::function alias serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Action)

class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row: an empty rule set undoes the quieting rule the main test sets, so the
    // next row's category logs again.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void eachAreaLogsInItsCategory_data();
    void eachAreaLogsInItsCategory();
    void consoleShowsAreaLinesWithoutTheirCategory();
};

void TestLogCategories::eachAreaLogsInItsCategory_data()
{
    // The columns are the expected category name, the expected message type, the action, and the
    // start of the line that identifies the message.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("lineStart");

    QTest::addRow("player: a recording on a full disk")
        << u"lyrabox.player"_s << QtWarningMsg << Action([](const TestHome &home) {
               const QString path = home.filePath(u"out.wav"_s);
               // The recording's partial file is a device that is always full.
               QVERIFY(QFile::link(u"/dev/full"_s, path + u".part"_s));
               WavSink sink(path);
               QString error;
               // open must succeed, so the row fails if the sink cannot be opened at all rather
               // than passing on some other warning.
               QVERIFY2(sink.open({44100, 2}, &error), qPrintable(error));
               sink.close();
           })
        << u"WAV output could not be finished:"_s;
    QTest::addRow("webdav: a server address is built")
        << u"lyrabox.webdav"_s << QtInfoMsg << Action([](const TestHome &) {
               const WebDAVConfig config(QUuid::createUuid(), u"家里"_s, u"https://dav.example.org"_s, std::nullopt,
                                         u"小明"_s);
               QVERIFY(WebDAVSongIds::songAddress(config, u"/音乐"_s, u"secret"_s));
           })
        << u"🔗 WebDAV URL: https://"_s;
    QTest::addRow("navidrome: an unreadable server list is kept aside")
        << u"lyrabox.navidrome"_s << QtInfoMsg << Action([](const TestHome &home) {
               const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
               // Bytes that are not a JSON list, stored under the servers key. Constructing the
               // service is enough to read them and log that they were moved aside.
               defaults->setValue(NavidromeService::configsKey, QByteArray("{not a list"));
               QNetworkAccessManager network;
               const NavidromeService service({.defaults = defaults.get(), .network = &network});
           })
        << u"⚠️ Unreadable Navidrome servers kept aside under \"navidrome_configs.unreadable."_s;
    QTest::addRow("online: a search is sent")
        << u"lyrabox.online"_s << QtInfoMsg << Action([](const TestHome &home) {
               const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
               APIConfigService api(*defaults);
               // The action never waits for a reply, so only the line logged when the search is
               // sent is checked.
               api.setBaseURL(u"http://127.0.0.1:9"_s);
               QNetworkAccessManager network;
               OnlineMusicService service(api, network);
               service.search(u"晴天"_s);
           })
        << u"Search URL: http://127.0.0.1:9/"_s;
    QTest::addRow("import: an unreadable song index is kept aside")
        << u"lyrabox.import"_s << QtWarningMsg << Action([](const TestHome &home) {
               const QString folder = home.filePath(u"metadata"_s);
               QVERIFY(QDir().mkpath(folder));
               ImportedSongIndex index(folder);
               // A JSON array cut off mid-string, so load reports the index as damaged.
               writeFile(index.filePath(), "[{\"title\": \"torn");
               QVERIFY(index.load().damaged);
           })
        << u"⚠️ 无法读取的歌曲索引已另存为"_s;
    QTest::addRow("tags: lyrics from a stream's tags")
        << u"lyrabox.tags"_s << QtInfoMsg << Action([](const TestHome &) {
               StreamTags tags;
               tags.lyrics = u"[00:01.00]第一行"_s;
               QVERIFY(tags.appliedTo(Song()).embeddedLyrics());
           })
        << u"🎤 已设置内嵌歌词"_s;
    QTest::addRow("library: an unreadable music-folder index is kept aside")
        << u"lyrabox.library"_s << QtWarningMsg << Action([](const TestHome &home) {
               const QString path = home.filePath(u"music-folder.index"_s);
               writeFile(path, "torn");
               // Four bytes that are not an index, so load must report the damaged outcome.
               QCOMPARE(MusicFolderIndex(path, home.filePath(u"Music"_s)).load().outcome,
                        MusicFolderIndex::Outcome::damaged);
           })
        << u"⚠️ 无法读取的音乐文件夹索引已另存为"_s;
    QTest::addRow("equalizer: the engine is built")
        << u"lyrabox.equalizer"_s << QtInfoMsg << Action([](const TestHome &home) {
               const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
               const EqualizerService equalizer(*defaults);
           })
        << u"🎛️ 均衡器: 音频引擎初始化完成"_s;
    QTest::addRow("settings: an unreadable settings file is kept aside")
        << u"lyrabox.settings"_s << QtWarningMsg << Action([](const TestHome &home) {
               const QString path = home.filePath(u"settings.dat"_s);
               writeFile(path, "torn");
               // Opening a store over a file that cannot be read is what logs the keep-aside
               // warning.
               const DefaultsStore defaults(path);
           })
        << u"⚠️ 设置文件无法读取，已另存为:"_s;
    QTest::addRow("backend: the oldest waiting event is dropped")
        << u"lyrabox.backend"_s << QtInfoMsg << Action([](const TestHome &home) {
               const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
               QJsonArray waiting;
               // Fills the saved queue to maximumQueuedEvents, so the one log call below pushes it
               // over the limit and drops the oldest event. The expected text names 1000 and 1, so
               // this row holds only while that limit is 1000.
               for (int i = 0; i < LoggingService::maximumQueuedEvents; ++i)
                   waiting.append(QJsonObject{{u"action"_s, u"play"_s}});
               defaults->setValue(LoggingService::pendingLogsKey, QJsonDocument(waiting).toJson(QJsonDocument::Compact));
               QNetworkAccessManager network;
               BackendClient client(network);
               LoggingService logging({.defaults = defaults.get(), .client = &client});
               logging.log(u"search"_s);
           })
        << u"[LoggingService] 待上传日志超过 1000 条，丢弃最早的 1 条"_s;
    QTest::addRow("mpris: no bus to show the controls on")
        << u"lyrabox.mpris"_s << QtInfoMsg << Action([](const TestHome &) {
               NowPlayingCenter center;
               // The connection is built from a name that was never connected, so registering on
               // the bus fails and the service reports that it is not registered.
               const MprisService mpris(center, QDBusConnection(u"not connected"_s));
               QVERIFY(!mpris.isRegistered());
           })
        << u"MPRIS: desktop media controls are not available"_s;
    QTest::addRow("platform: a notice to the user")
        << u"lyrabox.platform"_s << QtWarningMsg
        << Action([](const TestHome &) { UserNotices::shared().post(u"无法保存封面"_s); }) << u"⚠️ 无法保存封面"_s;
    QTest::addRow("ui: files picked for import")
        << u"lyrabox.ui"_s << QtInfoMsg << Action([](const TestHome &) { ImportPickerFilters::announcePickedFiles(3); })
        << u"🎵 DocumentPicker 选择了 3 个文件"_s;
}

void TestLogCategories::eachAreaLogsInItsCategory()
{
    QFETCH(QString, category);
    QFETCH(QtMsgType, type);
    QFETCH(Action, action);
    QFETCH(QString, lineStart);

    {
        // The block scope ends the first home and recorder before the quieted run. As a result,
        // the second recorder is the only one installed, and the second action starts from an
        // untouched home.
        const TestHome home;
        const CategoryRecorder recorder;
        action(home);
        // A QVERIFY that fails inside the action returns only from the lambda, so this check stops
        // the row before its records are compared.
        if (QTest::currentTestFailed())
            return;
        const QList<Record> lines = recordsOf(recorder.records(), lineStart);
        // Exactly one line with this start: a repeated line fails, and so does a missing one.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().category, category);
        QCOMPARE(lines.first().type, type);
    }

    // The area quieted at that level: the same action says nothing.
    const QString level = type == QtWarningMsg ? u"warning"_s : u"info"_s;
    // For a warning row the rule reads "<category>.warning=false". It drops that category's
    // warnings and keeps its other levels.
    QLoggingCategory::setFilterRules(u"%1.%2=false"_s.arg(category, level));
    const TestHome home;
    const CategoryRecorder recorder;
    action(home);
    // With the rule in place, no matching line may appear, which shows the message goes through
    // that category and not through a fixed one.
    QVERIFY(recordsOf(recorder.records(), lineStart).isEmpty());
}

// The console reads as it did before the areas had categories; Qt's own lines keep their prefix.
void TestLogCategories::consoleShowsAreaLinesWithoutTheirCategory()
{
    const CategoryRecorder console;
    // printAreaLinesPlain installs the console handler and returns the one it replaced, here the
    // recorder's handle. The recorded lines are what the console handler passed on.
    const QtMessageHandler behind = printAreaLinesPlain();
    qCInfo(lcPlayer).noquote() << u"🔊 一行"_s;
    qCWarning(lcWebDAV).noquote() << u"⚠️ 两行"_s;
    // A category under the qt prefix stands for Qt's own lines, which must keep their category.
    const QLoggingCategory qtOwn("qt.lyraboxtest");
    qCWarning(qtOwn).noquote() << u"three"_s;
    // Puts the recorder's handler back before the recorder is destroyed, so its destructor
    // restores whatever was installed before this test.
    qInstallMessageHandler(behind);

    const QList<Record> lines = console.records();
    QCOMPARE(lines.size(), 3);
    // Area lines arrive under Qt's default category, with their text and type unchanged.
    QCOMPARE(lines[0].category, u"default"_s);
    QCOMPARE(lines[0].text, u"🔊 一行"_s);
    QCOMPARE(lines[1].category, u"default"_s);
    QCOMPARE(lines[1].type, QtWarningMsg);
    QCOMPARE(lines[2].category, u"qt.lyraboxtest"_s);
}

QTEST_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
