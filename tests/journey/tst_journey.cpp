#include "support/AudioFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// A user's day with the real executable: started on a fresh home with a music folder, on the test
// session's display in the desktop's dark scheme, driven with the desktop's own pointer and keys
// (xdotool) — play a song from the library, open the now-playing screen and read the song's
// lyrics from the .lrc beside it, add the song to a new playlist from its row's menu, switch the
// theme from the settings and still be there, read the server form (every text at 4.5:1 on a
// screenshot), open the Navidrome screen and leave it, quit with Ctrl+Q and find the song and its
// place again after a new start. No step may make the program say a QML warning or script error
// on its console.
//
// Where things are drawn and what they say comes from the program's scene description
// (LYRABOX_SCENE_DUMP), the one look inside the window it offers; every wait is for what the
// screen shows, never for a time.
class TestJourney : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void playsASongFromTheLibrary();
    void readsTheLyricsOfTheFile();
    void addsTheSongToANewPlaylistFromItsRowMenu();
    void switchesTheThemeAndStaysInTheSettings();
    void readsTheServerFormInTheDark();
    void opensAndLeavesTheNavidromeScreen();
    void quitsWithCtrlQAndResumesAfterAStart();

private:
    struct Shown {
        QString name;
        QString text;
        QString within; // the named items it lies in, joined by "/"
        QRectF rect;    // on the screen
        int depth = -1;
        bool disabled = false;
    };

    void startProgram();
    QList<Shown> scene() const;
    std::optional<Shown> find(const QString &name) const;
    std::optional<Shown> findText(const QString &text) const;
    // Waits until the item (by name) or text is shown and has stopped moving; its place.
    std::optional<QRectF> settled(const std::function<std::optional<Shown>()> &look) const;
    bool clickAt(const QRectF &rect, int button = 1) const;
    bool click(const QString &name, int button = 1) const;
    bool clickText(const QString &text, int button = 1) const;
    bool waitFor(const QString &name) const;
    bool waitForText(const QString &text) const;
    static bool xdotool(const QStringList &arguments);

    QTemporaryDir m_home;
    QString m_socket;
    AudioFixtures m_fixtures;
    std::unique_ptr<QProcess> m_program;
    // The program's console lines not yet looked at by the step that caused them.
    QStringList m_console;
    QString m_elapsedBeforeQuit;
};

namespace {

constexpr int kWait = 60000;

double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in the rectangle: the commonest colour is what is drawn behind it, and
// the pixel farthest from it in luminance is the glyphs' own colour (edges are blends of the two).
double textContrast(const QImage &shot, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y)];
    if (counts.isEmpty())
        return 0;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, contrast(QColor(background), QColor(it.key())));
    return best;
}

} // namespace

bool TestJourney::xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

QList<TestJourney::Shown> TestJourney::scene() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socket);
    if (!socket.waitForConnected(2000))
        return {};
    QByteArray bytes;
    while (socket.state() == QLocalSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (!socket.waitForReadyRead(2000) && socket.state() == QLocalSocket::ConnectedState)
            break;
        bytes += socket.readAll();
    }
    QList<Shown> shown;
    for (const QJsonValue &value : QJsonDocument::fromJson(bytes).array()) {
        const QJsonObject entry = value.toObject();
        shown.append({entry.value(u"name"_s).toString(), entry.value(u"text"_s).toString(),
                      entry.value(u"within"_s).toString(),
                      QRectF(entry.value(u"x"_s).toDouble(), entry.value(u"y"_s).toDouble(),
                             entry.value(u"width"_s).toDouble(), entry.value(u"height"_s).toDouble()),
                      entry.value(u"depth"_s).toInt(-1), entry.value(u"disabled"_s).toBool()});
    }
    return shown;
}

std::optional<TestJourney::Shown> TestJourney::find(const QString &name) const
{
    for (const Shown &each : scene())
        if (each.name == name && each.rect.width() > 0)
            return each;
    return std::nullopt;
}

std::optional<TestJourney::Shown> TestJourney::findText(const QString &text) const
{
    for (const Shown &each : scene())
        if (each.text == text && each.rect.width() > 0)
            return each;
    return std::nullopt;
}

std::optional<QRectF> TestJourney::settled(const std::function<std::optional<Shown>()> &look) const
{
    std::optional<QRectF> previous;
    std::optional<QRectF> now;
    const bool still = QTest::qWaitFor(
        [&] {
            // Two looks a few frames apart: within one frame a moving item looks still.
            QTest::qWait(50);
            previous = now;
            const std::optional<Shown> found = look();
            now = found ? std::optional<QRectF>(found->rect) : std::nullopt;
            return now && previous == now;
        },
        kWait);
    return still ? now : std::nullopt;
}

bool TestJourney::clickAt(const QRectF &rect, int button) const
{
    const QPoint centre = rect.center().toPoint();
    return xdotool({u"mousemove"_s, u"--sync"_s, QString::number(centre.x()), QString::number(centre.y())})
        && xdotool({u"click"_s, QString::number(button)});
}

bool TestJourney::click(const QString &name, int button) const
{
    const std::optional<QRectF> rect = settled([&] { return find(name); });
    if (!rect)
        qWarning("%s is not shown", qPrintable(name));
    return rect && clickAt(*rect, button);
}

bool TestJourney::clickText(const QString &text, int button) const
{
    const std::optional<QRectF> rect = settled([&] { return findText(text); });
    if (!rect)
        qWarning("no text %s shown", qPrintable(text));
    return rect && clickAt(*rect, button);
}

bool TestJourney::waitFor(const QString &name) const
{
    return QTest::qWaitFor([&] { return find(name).has_value(); }, kWait);
}

bool TestJourney::waitForText(const QString &text) const
{
    return QTest::qWaitFor([&] { return findText(text).has_value(); }, kWait);
}

void TestJourney::startProgram()
{
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LYRABOX_HOME"_s, m_home.filePath(u"home"_s));
    environment.insert(u"LYRABOX_MUSIC_DIR"_s, m_home.filePath(u"Music"_s));
    environment.insert(u"LYRABOX_AUDIO_SINK"_s, u"null"_s);
    // The desktop is dark: every screen of the journey is in the dark look.
    environment.insert(u"LYRABOX_COLOR_SCHEME"_s, u"dark"_s);
    environment.insert(u"LYRABOX_SCENE_DUMP"_s, m_socket);
    m_program->setProcessEnvironment(environment);
    // The console is read, not only passed on: a QML warning or script error is a fault of the
    // step that caused it, though the screen may look right.
    m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_program->setReadChannel(QProcess::StandardError);
    connect(m_program.get(), &QProcess::readyReadStandardError, this, [this] {
        while (m_program->canReadLine()) {
            const QByteArray line = m_program->readLine();
            fputs(line.constData(), stderr);
            m_console << QString::fromUtf8(line).trimmed();
        }
    });
    m_program->start(QStringLiteral(LYRABOX_EXECUTABLE), {});
    QVERIFY(m_program->waitForStarted());
}

void TestJourney::initTestCase()
{
    QVERIFY(QProcess::execute(u"xdotool"_s, {u"version"_s}) == 0);
    QVERIFY(m_home.isValid());
    m_socket = m_home.filePath(u"scene"_s);
    const QDir music(m_home.filePath(u"Music"_s));
    QVERIFY(music.mkpath(u"."_s));
    // Two songs of the music folder; the first has its lyrics in a .lrc file beside it.
    for (const auto &[file, title] : {std::pair{u"a.flac"_s, u"晴天"_s}, std::pair{u"b.flac"_s, u"稻香"_s}}) {
        const QString made = m_fixtures.tone(file, 440, 60, 22050, {u"-metadata"_s, u"title="_s + title});
        QVERIFY(!made.isEmpty());
        QVERIFY(QFile::copy(made, music.filePath(file)));
    }
    QFile lyrics(music.filePath(u"a.lrc"_s));
    QVERIFY(lyrics.open(QIODevice::WriteOnly));
    lyrics.write(u"[00:00.00]故事的小黄花\n[00:20.00]从出生那年就飘着\n"_s.toUtf8());
    lyrics.close();
    startProgram();
    QVERIFY(waitFor(u"songRow1"_s));
}

void TestJourney::cleanup()
{
    // What QML says only when something is wrong: a warning from a QML file (its address and line),
    // a script error, a delegate model's complaint, a binding loop.
    static const QRegularExpression qmlFault(
        uR"(\.qml:\d+|TypeError|ReferenceError|QQmlComponent|DelegateModel::|Binding loop)"_s);
    // Lines already written by the program and not yet read belong to this step.
    QCoreApplication::processEvents();
    const QStringList faults = m_console.filter(qmlFault);
    m_console.clear();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestJourney::cleanupTestCase()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->terminate();
        if (!m_program->waitForFinished(10000))
            m_program->kill();
    }
}

void TestJourney::playsASongFromTheLibrary()
{
    // 稻香 (dao) comes before 晴天 (qing).
    QVERIFY(clickText(u"晴天"_s));
    QVERIFY(waitFor(u"miniPlayerDiscArea"_s));
}

void TestJourney::readsTheLyricsOfTheFile()
{
    QVERIFY(click(u"miniPlayerDiscArea"_s));
    QVERIFY(waitFor(u"nowPlayingView"_s));
    QVERIFY(click(u"lyricsButton"_s));
    QVERIFY(waitForText(u"故事的小黄花"_s));
    // Paused a moment in, so the resume point is a place inside the song.
    QVERIFY(QTest::qWaitFor([&] { const auto time = find(u"elapsedTime"_s); return time && time->text != u"0:00"_s; }, kWait));
    QVERIFY(click(u"playPauseButton"_s));
    QString elapsed;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto time = find(u"elapsedTime"_s);
            const bool same = time && time->text == elapsed;
            elapsed = time ? time->text : QString();
            return same;
        },
        kWait));
    m_elapsedBeforeQuit = elapsed;
    QVERIFY(click(u"closeButton"_s));
    QVERIFY(QTest::qWaitFor([&] { return !find(u"nowPlayingView"_s); }, kWait));
}

void TestJourney::addsTheSongToANewPlaylistFromItsRowMenu()
{
    QVERIFY(click(u"playlistsTabButton"_s));
    QVERIFY(click(u"createPlaylistButton"_s));
    QVERIFY(waitFor(u"createPlaylistName"_s));
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"50"_s, u"Trip"_s}));
    QVERIFY(click(u"sheetTrailingButton"_s));
    QVERIFY(waitFor(u"playlistRow_Trip"_s));

    QVERIFY(click(u"libraryTabButton"_s));
    QVERIFY(clickText(u"晴天"_s, 3));
    QVERIFY(click(u"playlistSubmenuItem"_s));
    QVERIFY(click(u"playlistMenuItem_Trip"_s));
    QVERIFY(waitForText(u"已添加到「Trip」"_s));
}

void TestJourney::switchesTheThemeAndStaysInTheSettings()
{
    QVERIFY(click(u"settingsTabButton"_s));
    QVERIFY(click(u"themeSettingsRow"_s));
    QVERIFY(click(u"themeCard_kawaiiPink"_s));
    // The whole window is built again in the cartoon look (its own tab bar) ...
    QVERIFY(waitFor(u"kawaiiTabBar"_s));
    // ... and shows the page of theme cards on the settings tab, not the library.
    QVERIFY(waitFor(u"themeCard_classic"_s));
    const std::optional<Shown> stack = find(u"settingsStack"_s);
    QVERIFY(stack);
    QCOMPARE(stack->depth, 2);
    QVERIFY(!find(u"libraryPage"_s));
    QVERIFY(click(u"themeCard_classic"_s));
    QVERIFY(waitFor(u"standardTabBar"_s));
    QVERIFY(waitFor(u"themeCard_neumorphism"_s));
    QVERIFY(!find(u"libraryPage"_s));
}

void TestJourney::readsTheServerFormInTheDark()
{
    QVERIFY(click(u"webdavTabButton"_s));
    QVERIFY(click(u"emptyAddWebDAVButton"_s));
    QVERIFY(waitFor(u"webDAVConfigView"_s));
    const std::optional<QRectF> form = settled([&] { return find(u"webDAVConfigView"_s); });
    QVERIFY(form);
    // The scene can say the form is in place a frame or two before the X server shows it: on a
    // busy machine the grab may still hold the tab beneath. A text that is truly unreadable stays
    // so however long the test looks, so looking again until the shot reads well hides nothing.
    QImage shot;
    int measured = 0;
    QStringList unreadable;
    const auto measure = [&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        measured = 0;
        unreadable.clear();
        for (const Shown &each : scene()) {
            // A control that takes no input (保存 before the form is filled) need not stand out.
            if (each.text.isEmpty() || each.disabled || !each.within.contains(u"webDAVConfigView"_s)
                || !form->contains(each.rect.center()) || each.rect.height() < 8)
                continue;
            const double ratio = textContrast(shot, each.rect.toAlignedRect());
            if (ratio < 4.5)
                unreadable << u"「%1」 %2:1"_s.arg(each.text).arg(ratio, 0, 'f', 2);
            ++measured;
        }
        return !shot.isNull() && unreadable.isEmpty();
    };
    const bool readable = QTest::qWaitFor(measure, 10000);
    QVERIFY(!shot.isNull());
    QVERIFY(QDir().mkpath(QStringLiteral(LYRABOX_SCREENS_DIR)));
    shot.save(QStringLiteral(LYRABOX_SCREENS_DIR "/journey-dark-webdav-form.png"));
    QVERIFY(measured >= 5);
    QVERIFY2(readable, qPrintable(unreadable.join(u", "_s)));
    QVERIFY(click(u"cancelFormButton"_s));
    QVERIFY(QTest::qWaitFor([&] { return !find(u"webDAVConfigView"_s); }, kWait));
}

void TestJourney::opensAndLeavesTheNavidromeScreen()
{
    QVERIFY(click(u"openNavidromeScreenButton"_s));
    QVERIFY(waitFor(u"navidromeScreen"_s));
    QVERIFY(click(u"navidromeBackButton"_s));
    QVERIFY(QTest::qWaitFor([&] { return !find(u"navidromeScreen"_s); }, kWait));
}

void TestJourney::quitsWithCtrlQAndResumesAfterAStart()
{
    const QString window = [] {
        QProcess search;
        search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Lyrabox$"_s});
        search.waitForFinished();
        return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n').value(0).trimmed();
    }();
    QVERIFY(!window.isEmpty());
    QVERIFY(xdotool({u"windowfocus"_s, u"--sync"_s, window}));
    QVERIFY(xdotool({u"key"_s, u"ctrl+q"_s}));
    QVERIFY(QTest::qWaitFor([&] { return m_program->state() == QProcess::NotRunning; }, kWait));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);

    startProgram();
    QVERIFY(waitFor(u"miniPlayerDiscArea"_s));
    QVERIFY(click(u"miniPlayerDiscArea"_s));
    QVERIFY(waitFor(u"nowPlayingView"_s));
    QVERIFY(QTest::qWaitFor([&] { const auto title = find(u"coverTitle"_s); return title && title->text == u"晴天"_s; },
                            kWait));
    QVERIFY(QTest::qWaitFor([&] { const auto time = find(u"elapsedTime"_s); return time && time->text == m_elapsedBeforeQuit; },
                            kWait));
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
