#include "support/AudioFixtures.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTestApp.h"
#include "support/TestPictures.h"
#include "support/ThemeRows.h"

#include "models/NavidromeConfig.h"
#include "models/WebDAVConfig.h"
#include "platform/AppIconService.h"
#include "platform/KeychainHelper.h"
#include "platform/SystemAppearance.h"
#include "services/navidrome/NavidromeService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "services/webdav/WebDAVService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "services/import/LocalMusicImportService.h"
#include "viewmodels/import/ImportMusicViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// How the real window looks, measured on what it draws: texts readable against what is really
// behind them (4.5:1, symbols 3:1) in every theme, light and dark; placeholders where a picture
// is missing; labels beside covers rather than on them; lists kept under their filters; the
// cartoon decorations off every text. The desktop language is English (LANG=C): the interface
// still speaks Chinese. Screenshots go to tests/screens/looks-….png.
class TestScreenLooks : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void interfaceIsChineseOnAnEnglishDesktop();
    void tabScreensAreReadable_data();
    void tabScreensAreReadable();
    void accentTextsAndOutlinesAreReadable_data();
    void accentTextsAndOutlinesAreReadable();
    void accentMarksInListsAreReadable_data();
    void accentMarksInListsAreReadable();
    void whiteWritesOnTheAccentWhereItReads_data();
    void whiteWritesOnTheAccentWhereItReads();
    void serverFormsAreReadable_data();
    void serverFormsAreReadable();
    void picturelessRowsShowThePlaceholder_data();
    void picturelessRowsShowThePlaceholder();
    void dropDownRowsShowTheirChoices_data();
    void dropDownRowsShowTheirChoices();
    void controlsDrawTheThemesColours_data();
    void controlsDrawTheThemesColours();
    void symbolsStandOutOnTheirPlates_data();
    void symbolsStandOutOnTheirPlates();
    void playlistBadgeStandsBesideTheCover_data();
    void playlistBadgeStandsBesideTheCover();
    void songListStaysUnderTheFilters_data();
    void songListStaysUnderTheFilters();
    void nowPlayingTextsReadableOnEveryCover_data();
    void nowPlayingTextsReadableOnEveryCover();
    void cartoonThemeDecorationsCoverNothing();
    void miniPlayerStepsAsideForFormsAndDialogs_data();
    void miniPlayerStepsAsideForFormsAndDialogs();
    void importScreenSaysWhatTheDesktopDoes();
    void filePickersOpenWhereTheLastPickCameFrom();
    void filePickerIsChineseAndReadable_data();
    void filePickerIsChineseAndReadable();
    void filePickerTakesSeveralFilesAndTypedFolders();
    void everyTabFitsTheSmallestWindow_data();
    void everyTabFitsTheSmallestWindow();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    bool shown(const QString &objectName) const { return m_driver->shown(objectName); }
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    void useLook(ThemeType::Value theme, bool dark);
    // Every theme in both appearances with the default accent colour; the accent is the classic
    // theme's primary colour, so there every other preset as well (the pale yellow among them), in
    // the dark appearance too unless only the light one is asked for.
    static void addLooksWithTheirAccents(bool otherAccentsInDark = true);
    void openTab(const QString &tab);
    // Shows that segment of the library's picker (songs, albums, artists).
    void pickLibraryCategory(int segment);
    // Opens the settings page of that row, from the settings tab's root (stays there for none).
    void openSettingsPage(const QString &row);
    // Every text and symbol under root keeps its ratio; those inside `covered` (where the floating
    // mini player lies over the screen) are not read through it.
    void expectReadable(QQuickItem *root, const QString &where, const QRectF &covered = {});
    // Adds a "where: …" line to faint for each text under root below 4.5:1 and each symbol below
    // 3:1 on what is drawn behind it, once root stands still.
    void collectFaint(QStringList &faint, const QString &where, QQuickItem *root);
    // Adds a "where: …" line to faults for what writes on the accent plate and is not white where
    // white is wanted, not dark elsewhere, or below 3:1, once the plate stands still.
    void collectPlateFaults(QStringList &faults, const QString &where, QQuickItem *plate, bool white);
    ContentViewModel *tabs() const;
    void closeNowPlaying();
    // Goes to the import screen from the library's root and opens "导入文件"; the picker once it is
    // on screen, else none.
    QFileDialog *openImportFilesPicker();

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
};

namespace {

const QList<std::pair<QString, QColor>> coverColours{{u"green"_s, QColor(0x34, 0xC7, 0x59)},
                                                     {u"red"_s, QColor(0xE0, 0x10, 0x10)},
                                                     {u"purple"_s, QColor(0x80, 0x20, 0xA0)},
                                                     {u"white"_s, QColor(0xFF, 0xFF, 0xFF)},
                                                     {u"black"_s, QColor(0, 0, 0)}};

QString lookName(ThemeType::Value theme, bool dark)
{
    return ThemeType::rawValue(theme) + (dark ? u"-dark"_s : u"-light"_s);
}

// The visible items under root whose QML type is of that name.
QList<QQuickItem *> shownOfType(QQuickItem *root, const char *typeName)
{
    QList<QQuickItem *> found;
    for (QList<QQuickItem *> pending{root}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01)
            continue;
        if (QString::fromLatin1(next->metaObject()->className()).startsWith(QLatin1String(typeName)))
            found.append(next);
        pending.append(next->childItems());
    }
    return found;
}

bool insideOfType(const QQuickItem *item, const char *typeName)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (QString::fromLatin1(up->metaObject()->className()).startsWith(QLatin1String(typeName)))
            return true;
    return false;
}

// What a user reads under root: every shown text and symbol with its place in the window.
QList<std::pair<QString, QRectF>> shownTextRects(QQuickItem *root)
{
    QList<std::pair<QString, QRectF>> found;
    for (QList<QQuickItem *> pending{root}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01)
            continue;
        const bool text = next->inherits("QQuickText") || next->inherits("QQuickTextInput") || next->inherits("QQuickTextEdit");
        const bool symbol = next->inherits("QQuickImage") && next->property("symbol").isValid();
        const QString shown = next->property(symbol ? "symbol" : "text").toString();
        if ((text || symbol) && !shown.trimmed().isEmpty())
            if (const QRectF rect = ScreenPixels::visibleRect(next); !rect.isEmpty())
                found.append({u"«%1»"_s.arg(shown), rect});
        pending.append(next->childItems());
    }
    return found;
}

// What a user clicks or types into under root: buttons, fields, sliders and mouse areas.
QList<std::pair<QString, QRectF>> shownControlRects(QQuickItem *root)
{
    QList<std::pair<QString, QRectF>> found;
    for (QList<QQuickItem *> pending{root}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01)
            continue;
        for (const char *control : {"QQuickAbstractButton", "QQuickMouseArea", "QQuickTextInput", "QQuickSlider",
                                    "QQuickComboBox"})
            if (next->inherits(control) && next->isEnabled())
                if (const QRectF rect = ScreenPixels::visibleRect(next); !rect.isEmpty())
                    found.append({QString::fromLatin1(next->metaObject()->className()).section(u'_', 0, 0) + u" "_s
                                      + next->objectName(),
                                  rect});
        pending.append(next->childItems());
    }
    return found;
}

double distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// What is wrong with the colour drawn at the item's point, as a line for a failure message; empty
// when it is the wanted one.
QString drawnColourFault(const QImage &shot, const QQuickItem *item, QPointF point, const QColor &wanted,
                         const QString &what)
{
    const QColor drawn = ScreenPixels::drawnAt(shot, item->mapToScene(point));
    return distance(drawn, wanted) <= 24 ? QString() : u"%1 %2 instead of %3"_s.arg(what, drawn.name(), wanted.name());
}

// The tooltip on screen, its plate and text, else none.
QQuickItem *shownToolTip(QQuickWindow *window)
{
    for (QQuickItem *layer : window->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *popupItem : layer->childItems())
                if (popupItem->isVisible() && popupItem->parent() && popupItem->parent()->inherits("QQuickToolTip")
                    && popupItem->property("opacity").toReal() >= 1)
                    return popupItem;
    return nullptr;
}

// The pictures a user sees under root (symbols, icons of menu entries and buttons), with their
// contrast read off the drawn pixels, as "name at x,y 2.1:1" lines for those below 3:1.
QStringList faintPictures(QQuickWindow *window, QQuickItem *root, const QString &where)
{
    const QImage shot = window->grabWindow();
    QStringList faint;
    for (QList<QQuickItem *> pending{root}; !pending.isEmpty();) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01)
            continue;
        // A picture under 16 points draws strokes thinner than a pixel, none of which shows its colour
        // in full: the readability checks measure those by their declared colour.
        if (next->inherits("QQuickImage") && next->width() >= 16)
            if (const QRectF rect = ScreenPixels::visibleRect(next); !rect.isEmpty())
                if (const double ratio = ScreenPixels::pictureContrast(shot, rect); ratio < 3)
                    faint.append(u"%1: %2 at %3,%4 %5:1"_s.arg(where, next->property("source").toString())
                                     .arg(rect.x()).arg(rect.y()).arg(ratio, 0, 'f', 2));
        pending.append(next->childItems());
    }
    return faint;
}

// Chooses the accent preset of that name; the default one comes back when the result goes.
[[nodiscard]] auto useAccent(const QString &name)
{
    const QList<AccentPreset> presets = ThemeService::presetColors();
    const auto preset = std::find_if(presets.cbegin(), presets.cend(),
                                     [&](const AccentPreset &each) { return each.name == name; });
    ThemeService::shared().setPresetColor(int(preset - presets.cbegin()));
    return qScopeGuard([] { ThemeService::shared().setPresetColor(0); });
}

} // namespace

void TestScreenLooks::initMain()
{
    // The file dialog is driven by the desktop's own pointer and keys (xdotool), which go to
    // whatever window is on top or focused: on the display the other screen tests share, one of
    // their windows can take a click or a key meant for the dialog.
    if (const QByteArray own = qgetenv("LYRABOX_TEST_POINTER_DISPLAY"); !own.isEmpty())
        qputenv("DISPLAY", own);
}

void TestScreenLooks::initTestCase()
{
    // The desktop speaks English; the interface must not.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    QLocale::setDefault(QLocale::c());
    m_app = std::make_unique<ScreenTestApp>();
    const QDir music(m_app->musicDirectory());
    AudioFixtures fixtures;
    // Songs without a picture, and one song per cover colour (a cover image beside the file).
    for (const QString &title : {u"无封面一"_s, u"无封面二"_s}) {
        const QString made = fixtures.tone(title + u".flac"_s, 440, 0.3, 44100,
                                           {u"-metadata"_s, u"title="_s + title, u"-metadata"_s, u"artist=无名"_s,
                                            u"-metadata"_s, u"album=无图"_s});
        QVERIFY(QFile::copy(made, music.filePath(title + u".flac"_s)));
    }
    for (const auto &[name, colour] : coverColours) {
        QVERIFY(music.mkpath(name));
        const QString made = fixtures.tone(name + u".flac"_s, 440, 20, 44100,
                                           {u"-metadata"_s, u"title=封面 "_s + name, u"-metadata"_s,
                                            u"artist=一位艺术家的名字"_s, u"-metadata"_s, u"album=专辑 "_s + name});
        QVERIFY(QFile::copy(made, music.filePath(name + u"/song.flac"_s)));
        QFile cover(music.filePath(name + u"/cover.png"_s));
        QVERIFY(cover.open(QIODevice::WriteOnly));
        cover.write(TestPictures::png(QSize(64, 64), colour));
    }
    // A server of each kind, so both forms open for editing (with their switch).
    WebDAVConfig webDAV(QUuid::createUuid(), u"家里NAS"_s, u"https://127.0.0.1:9/"_s, std::nullopt, u"用户"_s,
                        u"/dav/Music"_s);
    bool serversSaved = false;
    const auto saveServers = [&] {
        serversSaved = !WebDAVService::shared().saveConfig(webDAV, u"口令"_s).has_value()
            && !NavidromeService::shared()
                    .saveConfig(NavidromeConfig(u"Navi"_s, u"https://127.0.0.1:9"_s, u"用户"_s), u"口令"_s)
                    .has_value();
    };

    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start(saveServers));
    QVERIFY(serversSaved);
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    QTRY_COMPARE_WITH_TIMEOUT(LyraboxViewModel::shared().catalog().localSongs().size(), 2 + coverColours.size(), 20000);
}

void TestScreenLooks::cleanupTestCase()
{
    for (const WebDAVConfig &config : WebDAVService::shared().configs())
        KeychainHelper::remove(config.passwordKeychainKey());
    for (const NavidromeConfig &config : NavidromeService::shared().configs())
        KeychainHelper::remove(config.passwordKeychainKey());
    m_app.reset();
}

void TestScreenLooks::init()
{
    m_window->resize(430, 900);
    QTRY_COMPARE(m_window->width(), 430);
}

void TestScreenLooks::cleanup()
{
    // A file dialog a failed test leaves open is modal: it would take every click of the tests after.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            dialog->reject();
}

ContentViewModel *TestScreenLooks::tabs() const
{
    // The tab state lives beside the tab container, so that a theme switch keeps it.
    QQuickItem *root = item(u"themedRootView"_s);
    return root ? root->findChild<ContentViewModel *>() : nullptr;
}

void TestScreenLooks::useLook(ThemeType::Value theme, bool dark)
{
    SystemAppearance::shared().overrideColorScheme(dark ? SystemAppearance::ColorScheme::Dark
                                                        : SystemAppearance::ColorScheme::Light);
    ThemeManager::shared().setCurrentThemeType(theme);
    QTRY_COMPARE(ThemeManager::shared().currentThemeType(), theme);
    // A theme switch builds the tabs afresh; the old ones go a moment later.
    QTRY_VERIFY([&] {
        QQuickItem *content = item(u"contentView"_s);
        return content && tabs() && content->property("theme").value<AppTheme>().themeType == theme
            && shownOfType(m_window->contentItem(), "ContentView").size() == 1;
    }());
}

void TestScreenLooks::openTab(const QString &tab)
{
    click(tab + u"TabButton"_s);
    QTRY_VERIFY2(shown(tab + u"Page"_s), qPrintable(tab));
}

void TestScreenLooks::pickLibraryCategory(int segment)
{
    QTRY_VERIFY(shown(u"categoryPicker"_s));
    QQuickItem *picker = item(u"categoryPicker"_s);
    QVERIFY(m_driver->waitUntilStill(picker));
    const qreal segmentWidth = (picker->width() - 8) / 3;
    QVERIFY(m_driver->click(picker, QPointF(4 + segmentWidth * (segment + 0.5), picker->height() / 2)));
}

void TestScreenLooks::openSettingsPage(const QString &row)
{
    openTab(u"settings"_s);
    // The same theme in the other appearance keeps the settings page open: start at its root.
    QQuickItem *stack = item(u"settingsStack"_s);
    QVERIFY(stack);
    while (stack->property("depth").toInt() > 1) {
        const int depth = stack->property("depth").toInt();
        QTRY_VERIFY(!stack->property("busy").toBool());
        click(u"navigationBackButton"_s);
        QTRY_COMPARE(stack->property("depth").toInt(), depth - 1);
    }
    QTRY_VERIFY(!stack->property("busy").toBool());
    if (row.isEmpty())
        return;
    click(row);
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
}

void TestScreenLooks::expectReadable(QQuickItem *root, const QString &where, const QRectF &covered)
{
    QVERIFY(m_driver->screenshot(u"looks-"_s + where, 300));
    QList<ScreenPixels::TextContrast> contrasts = ScreenPixels::textContrasts(m_window, root);
    // The note on a missing picture's stand-in is part of that picture, not something to read.
    contrasts.removeIf([&](const ScreenPixels::TextContrast &entry) {
        return entry.rect.intersects(covered) || entry.objectName == u"artworkPlaceholderNote"_s;
    });
    QVERIFY2(contrasts.size() > 2, qPrintable(where));
    const QStringList faint = ScreenPixels::below(contrasts, 4.5);
    QVERIFY2(faint.isEmpty(), qPrintable(where + u": "_s + faint.join(u"; "_s)));
}

void TestScreenLooks::collectFaint(QStringList &faint, const QString &where, QQuickItem *root)
{
    QVERIFY2(root && m_driver->waitUntilStill(root), qPrintable(where));
    const QList<ScreenPixels::TextContrast> contrasts = ScreenPixels::textContrasts(m_window, root);
    QVERIFY2(!contrasts.isEmpty(), qPrintable(where));
    for (const QString &line : ScreenPixels::below(contrasts, 4.5))
        faint << where + u": "_s + line;
}

void TestScreenLooks::collectPlateFaults(QStringList &faults, const QString &where, QQuickItem *plate, bool white)
{
    QVERIFY2(plate && m_driver->waitUntilStill(plate), qPrintable(where));
    const QList<ScreenPixels::TextContrast> contrasts = ScreenPixels::textContrasts(m_window, plate);
    QVERIFY2(!contrasts.isEmpty(), qPrintable(where));
    for (const QString &line : ScreenPixels::plateWritingFaults(contrasts, white))
        faults << where + u": "_s + line;
}

void TestScreenLooks::closeNowPlaying()
{
    if (ContentViewModel *model = tabs())
        model->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestScreenLooks::interfaceIsChineseOnAnEnglishDesktop()
{
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().formattedDataSize(0), u"0 字节"_s);
    // Qt's own texts come from its Chinese translations.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"取消"_s);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), u"打开"_s);
    // Also the kinds of entries a file dialog lists, which Qt asks for under a context of their own.
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), u"文件夹"_s);
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), u"驱动器"_s);
}

void TestScreenLooks::addLooksWithTheirAccents(bool otherAccentsInDark)
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("accent");
    const QList<AccentPreset> presets = ThemeService::presetColors();
    for (const ThemeType::Value type : ThemeType::allCases())
        for (const bool dark : {false, true}) {
            const QString raw = ThemeType::rawValue(type);
            for (const AccentPreset &preset : presets)
                if (preset.name == presets.constFirst().name
                    || (type == ThemeType::Classic && (otherAccentsInDark || !dark)))
                    QTest::addRow("%s-%s-%s", qPrintable(raw), dark ? "dark" : "light", qPrintable(preset.name))
                        << type << dark << preset.name;
        }
}

void TestScreenLooks::tabScreensAreReadable_data()
{
    addLooksWithTheirAccents();
}

// The library's songs (with the playing one among them), its pickers and count, the tab bar and
// the settings rows keep 4.5:1 on what is drawn behind them (symbols 3:1), with every accent
// colour, and the playing row's title is set apart from the others.
void TestScreenLooks::tabScreensAreReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    QFETCH(QString, accent);
    const auto defaultAccent = useAccent(accent);
    useLook(theme, dark);
    const QString look = lookName(theme, dark) + u"-"_s + accent;
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    openTab(u"library"_s);
    QTRY_VERIFY(shown(u"songRow1"_s));
    QQuickItem *playing = QuickItemSearch::find(item(u"songRow0"_s), u"songRowTitle"_s);
    QQuickItem *other = QuickItemSearch::find(item(u"songRow1"_s), u"songRowTitle"_s);
    QVERIFY(playing && other);
    QTRY_COMPARE(playing->property("text").toString(), songs.constFirst().title());
    QVERIFY(playing->property("color").value<QColor>() != other->property("color").value<QColor>());
    QVERIFY(m_driver->waitUntilStill(item(u"songRow1"_s)));
    QQuickItem *disc = item(u"miniPlayerDisc"_s);
    QVERIFY(disc);
    // The disc and the glow around it.
    const QRectF underDisc = disc->mapRectToScene(disc->boundingRect()).adjusted(-16, -16, 16, 16);
    expectReadable(item(u"libraryPage"_s), u"library-"_s + look, underDisc);
    QQuickItem *bar = item(theme == ThemeType::KawaiiPink ? u"kawaiiTabBar"_s : u"standardTabBar"_s);
    QVERIFY(bar);
    expectReadable(bar, u"tabbar-"_s + look);
    openTab(u"settings"_s);
    // Away from the tab, so its name's tooltip does not lie over the rows.
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 20));
    QVERIFY(m_driver->waitUntilStill(item(u"settingsPage"_s)));
    expectReadable(item(u"settingsPage"_s), u"settings-"_s + look, underDisc);
    AudioPlayerService::shared().pause();
}

void TestScreenLooks::accentTextsAndOutlinesAreReadable_data()
{
    addLooksWithTheirAccents();
}

// What is written or outlined in the accent colour keeps 4.5:1 (symbols and outlines 3:1) on what
// is drawn behind it: a sheet's bar buttons, an alert's buttons, the chosen theme's card, the
// accent sheet's mock-up and chosen name, and the chosen application icon.
void TestScreenLooks::accentTextsAndOutlinesAreReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    QFETCH(QString, accent);
    const auto defaultAccent = useAccent(accent);
    useLook(theme, dark);
    const QString look = lookName(theme, dark) + u"-"_s + accent;
    QStringList faint;
    const auto measure = [&](const QString &where, QQuickItem *root) { collectFaint(faint, where, root); };

    // The chosen theme's card on "外观与主题": its name and symbol, and its outline against the
    // plate around it and the preview inside it.
    openSettingsPage(u"themeSettingsRow"_s);
    QQuickItem *card = item(u"themeCard_"_s + ThemeType::rawValue(theme));
    measure(u"theme card"_s, card);
    // An outline of the plate (drawn inside its edge) against what lies around it and inside it.
    const auto measureOutline = [&](const QString &where, QQuickItem *plate) {
        QVERIFY2(plate, qPrintable(where));
        const QImage shot = m_window->grabWindow();
        const auto drawn = [&](qreal y) { return ScreenPixels::drawnAt(shot, plate->mapToScene(QPointF(plate->width() / 2, y))); };
        const QColor outside = drawn(-4);
        const QColor inside = drawn(6);
        QColor outline = drawn(0);
        for (const qreal y : {1.0, 1.5})
            if (ScreenPixels::contrast(drawn(y), outside) > ScreenPixels::contrast(outline, outside))
                outline = drawn(y);
        for (const QColor &beside : {outside, inside})
            if (const double ratio = ScreenPixels::contrast(outline, beside); ratio < 3)
                faint << u"%1 outline %2 on %3 %4:1"_s.arg(where, outline.name(), beside.name()).arg(ratio, 0, 'f', 2);
    };
    measureOutline(u"theme card"_s, QuickItemSearch::find(card, u"themeCardPreview"_s));
    QVERIFY(m_driver->screenshot(u"looks-themecard-"_s + look, 100));

    // A sheet's bar: "完成" of the accent colour sheet.
    click(u"accentColorRow"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"accentColorSheet"_s));
    auto *sheet = m_driver->object(u"accentColorSheet"_s)->property("contentItem").value<QQuickItem *>();
    QVERIFY(sheet);
    QQuickItem *done = QuickItemSearch::find(sheet, u"sheetTrailingButton"_s);
    measure(u"sheet bar"_s, done);
    // The sheet's own mock-up of the accent and the chosen preset's name.
    measure(u"accent mock-up"_s, QuickItemSearch::find(sheet, u"accentMockup"_s));
    measure(u"chosen accent"_s, QuickItemSearch::find(sheet, u"accentPreset_"_s + accent));
    QVERIFY(m_driver->screenshot(u"looks-sheetbar-"_s + look, 100));
    QVERIFY(m_driver->click(done));
    QTRY_VERIFY(!m_driver->popupOpen(u"accentColorSheet"_s));

    // The application icon sheet: the chosen icon's outline and name.
    click(u"appIconRow"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"appIconSheet"_s));
    auto *icons = m_driver->object(u"appIconSheet"_s)->property("contentItem").value<QQuickItem *>();
    QVERIFY(icons);
    const QList<AppearanceChoice> choices = AppIconService::icons();
    const auto current = std::find_if(choices.cbegin(), choices.cend(), [](const AppearanceChoice &choice) {
        return choice.rawValue == AppIconService::shared().currentIconName();
    });
    QVERIFY(current != choices.cend());
    QQuickItem *chosen = QuickItemSearch::find(icons, u"appIconTile_"_s + current->displayName);
    QVERIFY(chosen && chosen->property("isSelected").toBool());
    measure(u"chosen icon"_s, QuickItemSearch::find(chosen, u"appIconTileName"_s));
    measureOutline(u"chosen icon"_s, QuickItemSearch::find(chosen, u"appIconTileSquare"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_driver->popupOpen(u"appIconSheet"_s));

    // An alert: "取消" and the red "清除".
    openSettingsPage(QString());
    click(u"clearCacheRow"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"clearCacheAlert"_s));
    auto *alert = m_driver->object(u"clearCacheAlert"_s)->property("contentItem").value<QQuickItem *>();
    QVERIFY(alert);
    measure(u"alert"_s, QuickItemSearch::find(alert, u"alertCancelButton"_s));
    measure(u"alert"_s, QuickItemSearch::find(alert, u"alertConfirmButton"_s));
    QVERIFY(m_driver->screenshot(u"looks-alert-"_s + look, 100));
    QVERIFY(m_driver->click(QuickItemSearch::find(alert, u"alertCancelButton"_s)));
    QTRY_VERIFY(!m_driver->popupOpen(u"clearCacheAlert"_s));

    QVERIFY2(faint.isEmpty(), qPrintable(look + u": "_s + faint.join(u"; "_s)));
}

void TestScreenLooks::accentMarksInListsAreReadable_data()
{
    // What these screens draw on an accent plate or beside it fails alike in both appearances:
    // the accents are told apart in the light one, where the pale ones are hard to read.
    addLooksWithTheirAccents(false);
}

// The accent on lists and their screens keeps 4.5:1 as text and 3:1 as a symbol on what is drawn
// behind it: an album's playing track and its speaker, the library's selection marks and bar, the
// empty import screen's ways in, the check of a settings choice and a server's badge. What writes
// on an accent plate ("播放", "选择文件导入") is white where white keeps 3:1 there, else dark.
void TestScreenLooks::accentMarksInListsAreReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    QFETCH(QString, accent);
    const auto defaultAccent = useAccent(accent);
    useLook(theme, dark);
    const QString look = lookName(theme, dark) + u"-"_s + accent;
    const auto paused = qScopeGuard([] { AudioPlayerService::shared().pause(); });
    QStringList faint;
    const auto measure = [&](const QString &where, QQuickItem *root) { collectFaint(faint, where, root); };
    const auto measurePlate = [&](const QString &where, QQuickItem *plate, const QColor &fill) {
        collectPlateFaults(faint, where, plate, ScreenPixels::contrast(Qt::white, fill) >= 3);
    };
    const auto backTo = [&](const QString &shownAfter) {
        click(u"navigationBackButton"_s);
        QTRY_VERIFY2(shown(shownAfter), qPrintable(shownAfter));
    };
    openTab(u"library"_s);

    // An album's track, played from its page: its title and speaker.
    pickLibraryCategory(1);
    QTRY_VERIFY(shown(u"albumCard0"_s));
    click(u"albumCard0"_s);
    QTRY_VERIFY(shown(u"albumTrack0"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"albumPage"_s)));
    measurePlate(u"play all"_s, item(u"playAllButton"_s), ThemeService::shared().accentColor());
    click(u"albumTrack0"_s);
    QTRY_VERIFY(item(u"albumTrack0"_s)->property("isCurrent").toBool());
    // Away from the row, so what lies behind its texts is the row as it rests.
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 20));
    measure(u"playing track"_s, item(u"albumTrack0"_s));
    QVERIFY(m_driver->screenshot(u"looks-albumtrack-"_s + look, 100));
    backTo(u"albumGrid"_s);
    pickLibraryCategory(0);

    // Selection mode with every song chosen: the mode's button, the bar's marks and the rows' checks.
    QTRY_VERIFY(shown(u"songRow1"_s));
    click(u"multiSelectButton"_s);
    QTRY_VERIFY(shown(u"selectAllButton"_s));
    click(u"selectAllButton"_s);
    QQuickItem *selectionBar = item(u"selectAllButton"_s)->parentItem();
    QTRY_VERIFY(selectionBar->property("allSelected").toBool());
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 20));
    measure(u"selection button"_s, item(u"multiSelectButton"_s));
    measure(u"selection bar"_s, selectionBar);
    measure(u"chosen row"_s, item(u"songRow1"_s));
    QVERIFY(m_driver->screenshot(u"looks-selection-"_s + look, 100));
    click(u"multiSelectButton"_s);
    QTRY_VERIFY(!shown(u"selectAllButton"_s));

    // The empty import screen: its symbol and both kinds of way in.
    click(u"importButton"_s);
    QTRY_VERIFY(shown(u"importEmptyState"_s));
    measurePlate(u"emptyImportFilesButton"_s, item(u"emptyImportFilesButton"_s),
                 ThemeManager::shared().currentTheme().primaryColor);
    for (const QString &way : {u"emptyImportFolderButton"_s, u"emptyHowToButton"_s})
        measure(way, item(way));
    measure(u"import symbol"_s, item(u"importEmptySymbol"_s));
    QVERIFY(m_driver->screenshot(u"looks-importways-"_s + look, 100));
    backTo(u"importButton"_s);

    // The chosen sound quality's check.
    openSettingsPage(u"playbackSettingsRow"_s);
    QQuickItem *chosen = nullptr;
    QTRY_VERIFY(shown(u"audioQualityOption_0"_s));
    for (int option = 0; QQuickItem *row = item(u"audioQualityOption_"_s + QString::number(option)); ++option)
        if (row->property("selected").toBool())
            chosen = row;
    QVERIFY(chosen);
    measure(u"chosen quality"_s, chosen);
    openSettingsPage(QString());

    // A server that is not connected carries its symbol on an accent badge.
    openTab(u"webdav"_s);
    const QString server = u"webDAVServerRow:家里NAS"_s;
    QTRY_VERIFY(shown(server));
    measure(u"server"_s, item(server));
    openTab(u"library"_s);

    QVERIFY2(faint.isEmpty(), qPrintable(look + u": "_s + faint.join(u"; "_s)));
}

void TestScreenLooks::whiteWritesOnTheAccentWhereItReads_data()
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("accent");
    // Whether white keeps 3:1 on the accent the user picked, and on the theme's own (the
    // neumorphic blue, the cartoon pink, else the user's).
    QTest::addColumn<bool>("whiteOnUserAccent");
    QTest::addColumn<bool>("whiteOnThemeAccent");
    QTest::newRow("classic-light-粉红") << ThemeType::Classic << false << u"粉红"_s << true << true;
    QTest::newRow("classic-dark-粉红") << ThemeType::Classic << true << u"粉红"_s << true << true;
    QTest::newRow("neumorphism-light-粉红") << ThemeType::Neumorphism << false << u"粉红"_s << true << true;
    QTest::newRow("classic-light-黄色") << ThemeType::Classic << false << u"黄色"_s << false << false;
    QTest::newRow("classic-light-薄荷") << ThemeType::Classic << false << u"薄荷"_s << false << false;
    QTest::newRow("neumorphism-light-黄色") << ThemeType::Neumorphism << false << u"黄色"_s << false << true;
    QTest::newRow("kawaiiPink-light-黄色") << ThemeType::KawaiiPink << false << u"黄色"_s << false << true;
}

// White on an accent plate (bold labels and symbols) stays white wherever it keeps 3:1 there, as
// on the default pink and the neumorphic blue, and turns dark only on a pale accent: an album's
// "播放", the chosen platform chip, the chosen equalizer preset, the accent sheet's play button
// and the chosen colour's check. The equalizer's switch, on, stands out from its card at 3:1.
void TestScreenLooks::whiteWritesOnTheAccentWhereItReads()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    QFETCH(QString, accent);
    QFETCH(bool, whiteOnUserAccent);
    QFETCH(bool, whiteOnThemeAccent);
    const auto defaultAccent = useAccent(accent);
    useLook(theme, dark);
    const QString look = lookName(theme, dark) + u"-"_s + accent;
    QStringList faults;
    const auto measure = [&](const QString &where, QQuickItem *plate, bool white) {
        collectPlateFaults(faults, where, plate, white);
    };

    openTab(u"library"_s);
    pickLibraryCategory(1);
    QTRY_VERIFY(shown(u"albumCard0"_s));
    click(u"albumCard0"_s);
    QTRY_VERIFY(shown(u"playAllButton"_s));
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 20));
    measure(u"播放"_s, item(u"playAllButton"_s), whiteOnUserAccent);
    QVERIFY(m_driver->screenshot(u"looks-onaccent-album-"_s + look, 100));
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"albumGrid"_s));
    pickLibraryCategory(0);

    openTab(u"search"_s);
    QQuickItem *scopes = item(u"scopePicker"_s);
    QTRY_VERIFY(scopes->isVisible() && m_driver->waitUntilStill(scopes));
    QVERIFY(m_driver->click(scopes, QPointF(scopes->width() * 3 / 4, scopes->height() / 2)));
    QTRY_VERIFY(shown(u"onlineCharts"_s));
    QQuickItem *chosenChip = nullptr;
    for (const QString &platform : {u"网易云"_s, u"酷我"_s, u"QQ音乐"_s})
        if (QQuickItem *chip = item(u"platformChip_"_s + platform); chip && chip->property("chosen").toBool())
            chosenChip = chip;
    measure(u"chosen chip"_s, chosenChip, whiteOnThemeAccent);

    const bool wasOn = EqualizerService::shared().isEnabled();
    const auto restore = qScopeGuard([wasOn] { EqualizerService::shared().setIsEnabled(wasOn); });
    openSettingsPage(QString());
    click(u"equalizerRow"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"settingsSheet"_s));
    QTRY_VERIFY(shown(u"equalizerSwitch"_s));
    if (!wasOn)
        click(u"equalizerSwitch"_s);
    QTRY_VERIFY(EqualizerService::shared().isEnabled());
    const auto trackFault = [&] {
        const auto *track = item(u"equalizerSwitch"_s)->property("indicator").value<QQuickItem *>();
        const QImage shot = m_window->grabWindow();
        const QColor on = ScreenPixels::drawnAt(shot, track->mapToScene(QPointF(track->width() * 0.2, track->height() / 2)));
        const QColor card = ScreenPixels::drawnAt(shot, track->mapToScene(QPointF(-6, track->height() / 2)));
        const double ratio = ScreenPixels::contrast(on, card);
        return ratio >= 3 ? QString() : u"switch %1 on %2 %3:1"_s.arg(on.name(), card.name()).arg(ratio, 0, 'f', 2);
    };
    QTRY_VERIFY2(trackFault().isEmpty(), qPrintable(look + u": "_s + trackFault()));
    QQuickItem *preset = item(u"presetCard"_s + QString::number(int(EqualizerService::shared().currentPreset())));
    QVERIFY(preset && preset->property("isSelected").toBool());
    measure(u"chosen preset"_s, preset, whiteOnUserAccent);
    QVERIFY(m_driver->screenshot(u"looks-onaccent-equalizer-"_s + look, 100));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_driver->popupOpen(u"settingsSheet"_s));

    openSettingsPage(u"themeSettingsRow"_s);
    click(u"accentColorRow"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"accentColorSheet"_s));
    auto *sheet = m_driver->object(u"accentColorSheet"_s)->property("contentItem").value<QQuickItem *>();
    QVERIFY(sheet);
    measure(u"mock-up play"_s, QuickItemSearch::find(sheet, u"accentMockupPlay"_s), whiteOnUserAccent);
    measure(u"chosen check"_s,
            QuickItemSearch::find(QuickItemSearch::find(sheet, u"accentPreset_"_s + accent), u"accentPresetDisc"_s),
            whiteOnUserAccent);
    QVERIFY(m_driver->screenshot(u"looks-onaccent-sheet-"_s + look, 100));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!m_driver->popupOpen(u"accentColorSheet"_s));

    QVERIFY2(faults.isEmpty(), qPrintable(look + u": "_s + faults.join(u"; "_s)));
}

void TestScreenLooks::serverFormsAreReadable_data()
{
    ThemeRows::addInLightAndDark();
}

void TestScreenLooks::serverFormsAreReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    useLook(theme, dark);
    openTab(u"webdav"_s);
    for (const auto &[rowName, formName] : {std::pair{u"webDAVServerRow:家里NAS"_s, u"webDAVConfigView"_s},
                                            std::pair{u"navidromeServerRow:Navi"_s, u"navidromeConfigView"_s}}) {
        QTRY_VERIFY2(shown(rowName), qPrintable(rowName));
        QQuickItem *row = item(rowName);
        QQuickItem *menuButton = QuickItemSearch::find(row, u"serverMenuButton"_s);
        QVERIFY(menuButton);
        QVERIFY(m_driver->click(menuButton));
        // The row's menu, drawn by the style, reads in the theme's colours too.
        QTRY_VERIFY(shown(u"serverMenuEdit"_s));
        QQuickItem *menu = item(u"serverMenuEdit"_s)->parentItem();
        QVERIFY(m_driver->waitUntilStill(item(u"serverMenuEdit"_s)));
        const QStringList faintEntries = ScreenPixels::below(ScreenPixels::textContrasts(m_window, menu), 4.5);
        QVERIFY2(faintEntries.isEmpty(), qPrintable(faintEntries.join(u"; "_s)));
        click(u"serverMenuEdit"_s);
        QTRY_VERIFY(shown(formName));
        QQuickItem *form = item(formName);
        QVERIFY(m_driver->waitUntilStill(form));
        QTRY_VERIFY(shown(u"enabledSwitch"_s));
        expectReadable(form, formName + u"-"_s + lookName(theme, dark));
        click(u"cancelFormButton"_s);
        QTRY_VERIFY(!shown(formName));
    }
}

void TestScreenLooks::picturelessRowsShowThePlaceholder_data()
{
    ThemeRows::add();
}

void TestScreenLooks::picturelessRowsShowThePlaceholder()
{
    QFETCH(ThemeType::Value, theme);
    useLook(theme, false);
    openTab(u"library"_s);
    QTRY_VERIFY(shown(u"songList"_s));
    // The row of a song without a picture shows the accent gradient, not the row's own plate.
    QQuickItem *list = item(u"songList"_s);
    QQuickItem *row = nullptr;
    QTRY_VERIFY([&] {
        for (QQuickItem *candidate : shownOfType(list, "SongRow"))
            if (candidate->property("title").toString() == u"无封面一"_s)
                row = candidate;
        return row != nullptr;
    }());
    const QList<QQuickItem *> artworks = shownOfType(row, "ArtworkImageView");
    QCOMPARE(artworks.size(), 1);
    QQuickItem *artwork = artworks.constFirst();
    QTRY_VERIFY(!artwork->property("hasPicture").toBool() && artwork->isVisible());
    QVERIFY(m_driver->screenshot(u"looks-placeholder-"_s + ThemeType::rawValue(theme), 300));
    const QImage shot = m_window->grabWindow();
    const QPointF inside = artwork->mapToScene(QPointF(artwork->width() * 0.2, artwork->height() * 0.8));
    const QPointF beside = row->mapToScene(QPointF(row->width() * 0.6, 3));
    const QColor placeholder = shot.pixelColor(inside.toPoint());
    const QColor plate = shot.pixelColor(beside.toPoint());
    QVERIFY2(distance(placeholder, plate) > 40, qPrintable(u"%1 vs %2"_s.arg(placeholder.name(), plate.name())));
}

void TestScreenLooks::dropDownRowsShowTheirChoices_data()
{
    ThemeRows::addInLightAndDark();
}

void TestScreenLooks::dropDownRowsShowTheirChoices()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    useLook(theme, dark);
    openSettingsPage(u"nowPlayingSettingsRow"_s);
    for (const QString &box : {u"backgroundStyleBox"_s, u"lyricAnimationBox"_s, u"lyricsAlignmentBox"_s}) {
        click(box);
        QObject *comboBox = item(box);
        QVERIFY(comboBox);
        auto *popup = comboBox->property("popup").value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem *list = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(list);
        const int count = comboBox->property("count").toInt();
        QVERIFY(count >= 2);
        // Every choice is there as a readable text.
        QList<ScreenPixels::TextContrast> contrasts;
        QTRY_VERIFY((contrasts = ScreenPixels::textContrasts(m_window, list)).size() >= count);
        QVERIFY2(ScreenPixels::below(contrasts, 4.5).isEmpty(), qPrintable(ScreenPixels::below(contrasts, 4.5).join(u"; "_s)));
        QVERIFY(m_driver->screenshot(u"looks-choices-"_s + box + u"-"_s + lookName(theme, dark), 200));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
    }
}

void TestScreenLooks::controlsDrawTheThemesColours_data()
{
    ThemeRows::addInLightAndDark();
}

void TestScreenLooks::controlsDrawTheThemesColours()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    useLook(theme, dark);
    const AppTheme look = ThemeManager::shared().currentTheme();
    const QString name = lookName(theme, dark);

    // 主题模式: the open list lies on the theme's pop-up plate, the row under the pointer in the accent.
    openSettingsPage(u"themeSettingsRow"_s);
    click(u"themeModeBox"_s);
    QQuickItem *box = item(u"themeModeBox"_s);
    auto *popup = box->property("popup").value<QObject *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("opened").toBool());
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    QQuickItem *choices[2] = {nullptr, nullptr};
    for (int index : {0, 1})
        QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, choices[index]),
                                          Q_ARG(int, index)));
    QVERIFY(choices[0] && choices[1]);
    QVERIFY(m_driver->waitUntilStill(choices[1]));
    const QPointF inside(6, choices[1]->height() / 2);
    QTest::mouseMove(m_window, choices[1]->mapToScene(QPointF(choices[1]->width() / 2, inside.y())).toPoint());
    QTRY_COMPARE(box->property("highlightedIndex").toInt(), 1);
    const auto highlightFault = [&] {
        return drawnColourFault(m_window->grabWindow(), choices[1], inside, look.primaryColor, u"highlighted row"_s);
    };
    QTRY_VERIFY2(highlightFault().isEmpty(), qPrintable(highlightFault()));
    QVERIFY(m_driver->screenshot(u"looks-controls-list-"_s + name, 100));
    const QString fault = drawnColourFault(m_window->grabWindow(), choices[0], inside, look.look.popupColor, u"list"_s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());

    // A tooltip is of the theme's appearance: dark with light text when the theme is dark.
    QQuickItem *back = item(u"navigationBackButton"_s);
    QVERIFY(m_driver->waitUntilStill(back));
    QTest::mouseMove(m_window, back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    QQuickItem *tip = nullptr;
    QTRY_VERIFY((tip = shownToolTip(m_window)));
    QVERIFY(m_driver->waitUntilStill(tip));
    QVERIFY(m_driver->screenshot(u"looks-controls-tooltip-"_s + name, 100));
    const QColor tipPlate = ScreenPixels::drawnAt(m_window->grabWindow(), tip->mapToScene(QPointF(3, tip->height() / 2)));
    QVERIFY2(distance(tipPlate, look.look.popupColor) <= 24,
             qPrintable(u"tooltip %1 instead of %2"_s.arg(tipPlate.name(), look.look.popupColor.name())));
    QVERIFY2(ScreenPixels::luminance(look.backgroundColor) > 0.2 || ScreenPixels::luminance(tipPlate) < 0.05,
             qPrintable(tipPlate.name()));
    const QStringList faintTip = ScreenPixels::below(ScreenPixels::textContrasts(m_window, tip), 4.5);
    QVERIFY2(faintTip.isEmpty(), qPrintable(faintTip.join(u"; "_s)));
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 2));

    // A switch: the accent when on, the theme's track when off, the theme's knob; a slider alike.
    openSettingsPage(QString());
    QVERIFY(m_driver->waitUntilStill(item(u"webDAVTabSwitch"_s)));
    // The tab bar changes with this switch and the page may be built anew: look the switch up each time.
    const auto switchFaults = [&] {
        const QQuickItem *toggle = item(u"webDAVTabSwitch"_s);
        if (!toggle)
            return u"no switch"_s;
        const auto *track = toggle->property("indicator").value<QQuickItem *>();
        const bool on = toggle->property("checked").toBool();
        const QImage shot = m_window->grabWindow();
        const qreal knobCentre = on ? track->width() - track->height() / 2 : track->height() / 2;
        return QStringList{drawnColourFault(shot, track, QPointF(on ? track->width() * 0.2 : track->width() * 0.8,
                                                                  track->height() / 2),
                                            on ? look.primaryColor : look.look.controlTrackColor,
                                            on ? u"switch on"_s : u"switch off"_s),
                           drawnColourFault(shot, track, QPointF(knobCentre, track->height() / 2),
                                            look.look.controlKnobColor, u"knob"_s)}
            .join(QString());
    };
    for (int flip = 0; flip < 2; ++flip) {
        QTRY_VERIFY2(switchFaults().isEmpty(), qPrintable(switchFaults()));
        QVERIFY(m_driver->screenshot(u"looks-controls-switch-"_s + name + QString::number(flip), 100));
        click(u"webDAVTabSwitch"_s);
    }
    openSettingsPage(u"nowPlayingSettingsRow"_s);
    QQuickItem *slider = nullptr;
    QTRY_VERIFY([&] {
        for (QList<QQuickItem *> pending{item(u"settingsStack"_s)}; !pending.isEmpty() && !slider;) {
            QQuickItem *next = pending.takeFirst();
            if (next->isVisible() && next->inherits("QQuickSlider"))
                slider = next;
            pending.append(next->childItems());
        }
        return slider != nullptr;
    }());
    // Scrolled to the middle of the page, as the wheel would.
    for (QQuickItem *up = slider->parentItem(); up; up = up->parentItem())
        if (up->inherits("QQuickFlickable")) {
            const auto *content = up->property("contentItem").value<QQuickItem *>();
            up->setProperty("contentY", slider->mapToItem(content, QPointF()).y() - up->height() / 2);
            break;
        }
    QVERIFY(m_driver->waitUntilStill(slider));
    const auto sliderFaults = [&] {
        const auto *handle = slider->property("handle").value<QQuickItem *>();
        const bool low = slider->property("position").toReal() < 0.5;
        const QImage shot = m_window->grabWindow();
        const qreal grooveX = slider->property("leftPadding").toReal()
            + slider->property("availableWidth").toReal() * (low ? 0.9 : 0.1);
        const qreal grooveY = slider->property("topPadding").toReal() + slider->property("availableHeight").toReal() / 2;
        return QStringList{drawnColourFault(shot, slider, QPointF(grooveX, grooveY),
                                            low ? look.look.controlTrackColor : look.primaryColor, u"groove"_s),
                           drawnColourFault(shot, handle, QPointF(handle->width() / 2, handle->height() / 2),
                                            look.look.controlKnobColor, u"handle"_s)}
            .join(QString());
    };
    QTRY_VERIFY2(sliderFaults().isEmpty(), qPrintable(sliderFaults()));
}

void TestScreenLooks::symbolsStandOutOnTheirPlates_data()
{
    ThemeRows::addInLightAndDark();
}

void TestScreenLooks::symbolsStandOutOnTheirPlates()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    useLook(theme, dark);
    const QString name = lookName(theme, dark);
    QStringList faint;

    // The server row's menu (编辑's pencil) and the form's preset entry.
    openTab(u"webdav"_s);
    QTRY_VERIFY(shown(u"webDAVServerRow:家里NAS"_s));
    QVERIFY(m_driver->click(QuickItemSearch::find(item(u"webDAVServerRow:家里NAS"_s), u"serverMenuButton"_s)));
    QTRY_VERIFY(shown(u"serverMenuEdit"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"serverMenuEdit"_s)));
    faint += faintPictures(m_window, item(u"serverMenuEdit"_s)->parentItem(), u"server menu"_s);
    QVERIFY(m_driver->screenshot(u"looks-symbols-menu-"_s + name, 100));
    click(u"serverMenuEdit"_s);
    QTRY_VERIFY(shown(u"webDAVConfigView"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"presetButton"_s)));
    faint += faintPictures(m_window, item(u"presetButton"_s), u"preset entry"_s);
    click(u"cancelFormButton"_s);
    QTRY_VERIFY(!shown(u"webDAVConfigView"_s));

    // The mini player's fan, opened with a right click on the disc.
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    QTRY_VERIFY(shown(u"miniPlayerDisc"_s));
    QQuickItem *disc = item(u"miniPlayerDisc"_s);
    QVERIFY(m_driver->waitUntilStill(disc));
    const QPoint discCentre = disc->mapToScene(QPointF(disc->width() / 2, disc->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::RightButton, {}, discCentre);
    QTRY_COMPARE(item(u"controlFan"_s)->scale(), 1.0);
    faint += faintPictures(m_window, item(u"controlFan"_s), u"fan"_s);
    QVERIFY(m_driver->screenshot(u"looks-symbols-fan-"_s + name, 100));
    QTest::mouseClick(m_window, Qt::RightButton, {}, discCentre);
    QTRY_VERIFY(!item(u"controlFan"_s)->isVisible());
    AudioPlayerService::shared().pause();

    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u"; "_s)));
}

void TestScreenLooks::playlistBadgeStandsBesideTheCover_data()
{
    ThemeRows::add();
}

void TestScreenLooks::playlistBadgeStandsBesideTheCover()
{
    QFETCH(ThemeType::Value, theme);
    useLook(theme, false);
    openTab(u"playlists"_s);
    QTRY_VERIFY(shown(u"playlistTypeBadge"_s));
    QVERIFY(m_driver->screenshot(u"looks-playlists-"_s + ThemeType::rawValue(theme), 300));
    const QList<QQuickItem *> badges = shownOfType(item(u"playlistList"_s), "ThemedPlaylistRow");
    QVERIFY(!badges.isEmpty());
    for (QQuickItem *row : badges) {
        const QRectF badge = ScreenPixels::visibleRect(QuickItemSearch::find(row, u"playlistTypeBadge"_s));
        const QRectF cover = ScreenPixels::visibleRect(QuickItemSearch::find(row, u"playlistCover"_s));
        QVERIFY(!badge.isEmpty() && !cover.isEmpty());
        QVERIFY2(badge.left() >= cover.right(), qPrintable(u"badge at %1, cover ends at %2"_s.arg(badge.left()).arg(cover.right())));
    }
}

void TestScreenLooks::songListStaysUnderTheFilters_data()
{
    ThemeRows::add();
}

void TestScreenLooks::songListStaysUnderTheFilters()
{
    QFETCH(ThemeType::Value, theme);
    useLook(theme, false);
    m_window->resize(430, 560);
    openTab(u"library"_s);
    QTRY_VERIFY(shown(u"songList"_s));
    QQuickItem *picker = item(u"categoryPicker"_s);
    QQuickItem *list = item(u"songList"_s);
    QVERIFY(m_driver->waitUntilStill(picker));
    const QRect filters = ScreenPixels::visibleRect(picker).toAlignedRect();
    const QImage before = m_window->grabWindow().copy(filters);
    // Scroll the list by a row and a half, as a wheel would.
    QTRY_VERIFY(list->property("contentHeight").toReal() > list->height() + 100);
    list->setProperty("contentY", list->property("contentY").toReal() + 90);
    QVERIFY(m_driver->screenshot(u"looks-scrolled-"_s + ThemeType::rawValue(theme), 200));
    QCOMPARE(m_window->grabWindow().copy(filters), before);
    list->setProperty("contentY", list->property("originY").toReal());
}

void TestScreenLooks::nowPlayingTextsReadableOnEveryCover_data()
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<QString>("cover");
    for (const ThemeType::Value theme : {ThemeType::Classic, ThemeType::KawaiiPink})
        for (const auto &[name, colour] : coverColours)
            QTest::addRow("%s-%s", qPrintable(ThemeType::rawValue(theme)), qPrintable(name)) << theme << name;
}

void TestScreenLooks::nowPlayingTextsReadableOnEveryCover()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(QString, cover);
    useLook(theme, false);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    const auto song = std::find_if(songs.begin(), songs.end(), [&](const Song &s) { return s.title() == u"封面 "_s + cover; });
    QVERIFY(song != songs.end());
    AudioPlayerService::shared().playSong(*song, songs);
    QTRY_COMPARE(AudioPlayerService::shared().currentSong()->title(), song->title());
    tabs()->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    // The blurred cover is in, where the theme's background shows it.
    QQuickItem *background = QuickItemSearch::find(item(u"nowPlayingView"_s), u"nowPlayingBlurredCover"_s);
    QVERIFY(background);
    QTRY_VERIFY2_WITH_TIMEOUT(background->property("source").toUrl().isEmpty()
                                  || (background->property("status").toInt() == 1
                                      && background->property("implicitWidth").toReal() > 0),
                                  qPrintable(u"status %1, width %2, %3"_s.arg(background->property("status").toInt())
                                                 .arg(background->property("implicitWidth").toReal())
                                                 .arg(background->property("source").toString())),
                                  15000);
    QQuickItem *view = item(u"nowPlayingView"_s);
    QVERIFY(m_driver->waitUntilStill(item(u"coverTitle"_s)));
    expectReadable(view, u"nowplaying-"_s + ThemeType::rawValue(theme) + u"-"_s + cover);
    closeNowPlaying();
}

void TestScreenLooks::cartoonThemeDecorationsCoverNothing()
{
    useLook(ThemeType::KawaiiPink, false);
    openTab(u"library"_s);
    QTRY_VERIFY(shown(u"songList"_s));
    // The song count shows once, beside its sticker.
    QTRY_VERIFY(shown(u"stickerSongCountText"_s));
    const QString count = item(u"stickerSongCountText"_s)->property("text").toString();
    int shownCounts = 0;
    for (const ScreenPixels::TextContrast &text : ScreenPixels::textContrasts(m_window, item(u"libraryPage"_s)))
        shownCounts += text.text == count;
    QCOMPARE(shownCounts, 1);
    // The cartoon tab bar names its tabs and reaches the window's bottom edge.
    QQuickItem *bar = item(u"kawaiiTabBar"_s);
    QVERIFY(bar);
    for (const QString &label : {u"资料库"_s, u"歌单"_s, u"设置"_s}) {
        bool labelled = false;
        for (const ScreenPixels::TextContrast &text : ScreenPixels::textContrasts(m_window, bar))
            labelled = labelled || text.text == label;
        QVERIFY2(labelled, qPrintable(label));
    }
    QCOMPARE(qRound(bar->mapToScene(QPointF(0, bar->height())).y()), m_window->height());

    // No sticker lies on a text or a symbol, on any tab or on the player; the faint scattered ones
    // behind the content keep off every control too (a row, a button, a field, the mini player).
    const auto expectClear = [&](const QString &where, QQuickItem *root) {
        const auto covered = [&] {
            QStringList found;
            QList<std::pair<QString, QRectF>> texts;
            for (const ScreenPixels::TextContrast &text : ScreenPixels::textContrasts(m_window, root))
                texts.append({u"«%1»"_s.arg(text.text), text.rect});
            const QList<std::pair<QString, QRectF>> everything = shownTextRects(m_window->contentItem())
                + shownControlRects(m_window->contentItem());
            for (QQuickItem *sticker : shownOfType(root, "KawaiiSticker")) {
                const QRectF stickerRect = ScreenPixels::visibleRect(sticker);
                const bool floating = insideOfType(sticker, "KawaiiFloatingDecorations");
                for (const auto &[name, rect] : floating ? everything : texts)
                    if (stickerRect.intersects(rect))
                        found << u"%1 at %2,%3"_s.arg(name).arg(rect.x()).arg(rect.y());
            }
            return found;
        };
        QTRY_VERIFY2(covered().isEmpty(), qPrintable(where + u": stickers cover "_s + covered().join(u"; "_s)));
        QVERIFY(m_driver->screenshot(u"looks-cartoon-"_s + where, 300));
    };
    for (const QString &tab : {u"library"_s, u"playlists"_s, u"webdav"_s, u"search"_s, u"settings"_s}) {
        openTab(tab);
        expectClear(tab, item(tab + u"Page"_s));
    }
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    tabs()->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"coverTitle"_s)));
    expectClear(u"nowplaying"_s, item(u"nowPlayingView"_s));
    // The bottom buttons keep their labels.
    for (const QString &button : {u"queueButton"_s, u"closeButton"_s, u"lyricsButton"_s}) {
        bool labelled = false;
        for (const ScreenPixels::TextContrast &text : ScreenPixels::textContrasts(m_window, item(button)))
            labelled = labelled || !text.text.isEmpty();
        QVERIFY2(labelled, qPrintable(button));
    }
    closeNowPlaying();
}

void TestScreenLooks::miniPlayerStepsAsideForFormsAndDialogs_data()
{
    // The clicks that open the screen ("row/button" is a button inside a named row), an item that
    // shows it is open, and the button that closes it ("dialog/button" as above).
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("opening");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("closing");
    const QString webDAVMenu = u"webDAVServerRow:家里NAS/serverMenuButton"_s;
    QTest::addRow("WebDAV 表单") << u"webdav"_s << QStringList{webDAVMenu, u"serverMenuEdit"_s}
                               << u"webDAVConfigView"_s << u"cancelFormButton"_s;
    QTest::addRow("Navidrome 表单") << u"webdav"_s
                                  << QStringList{u"navidromeServerRow:Navi/serverMenuButton"_s, u"serverMenuEdit"_s}
                                  << u"navidromeConfigView"_s << u"cancelFormButton"_s;
    QTest::addRow("删除确认") << u"webdav"_s << QStringList{webDAVMenu, u"serverMenuDelete"_s}
                            << u"deleteConfirmation"_s << u"deleteConfirmation/cancelConfirmationButton"_s;
    const QList<std::pair<const char *, QString>> settingsPages{
        {"外观与主题", u"themeSettingsRow"_s},      {"播放界面", u"nowPlayingSettingsRow"_s},
        {"播放设置", u"playbackSettingsRow"_s},     {"资料库管理", u"librarySettingsRow"_s},
        {"公告历史", u"announcementHistoryRow"_s},  {"版本历史", u"updateHistoryRow"_s}};
    for (const auto &[name, row] : settingsPages)
        QTest::addRow("%s", name) << u"settings"_s << QStringList{row} << u"navigationBackButton"_s
                                  << u"navigationBackButton"_s;
    QTest::addRow("关于") << u"settings"_s << QStringList{u"aboutRow"_s} << u"aboutVersionLine"_s
                        << u"navigationBackButton"_s;
}

void TestScreenLooks::miniPlayerStepsAsideForFormsAndDialogs()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, opening);
    QFETCH(QString, opened);
    QFETCH(QString, closing);
    useLook(ThemeType::Classic, false);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    openTab(tab);
    // A settings page kept open by an earlier test: a tap on the shown tab goes back to its root.
    if (QQuickItem *stack = item(u"settingsStack"_s); tab == u"settings"_s && stack->property("depth").toInt() > 1) {
        click(tab + u"TabButton"_s);
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
    }
    QTRY_VERIFY(shown(u"miniPlayerDisc"_s));
    const auto press = [&](const QString &path) {
        const QString outer = path.section(u'/', 0, 0);
        const QString inner = path.section(u'/', 1);
        QTRY_VERIFY2(shown(outer), qPrintable(outer));
        QVERIFY2(m_driver->click(inner.isEmpty() ? item(outer) : QuickItemSearch::find(item(outer), inner)),
                 qPrintable(path));
    };
    for (const QString &step : std::as_const(opening))
        press(step);
    QTRY_VERIFY2(shown(opened), qPrintable(opened));
    QTRY_VERIFY(!shown(u"miniPlayerDisc"_s));
    QVERIFY(m_driver->screenshot(u"looks-miniplayer-"_s + QString::fromUtf8(QTest::currentDataTag()), 200));
    press(closing);
    QTRY_VERIFY(shown(u"miniPlayerDisc"_s));
    QCOMPARE(WebDAVService::shared().configs().size(), 1);
    AudioPlayerService::shared().stop();
}

// Records the addresses the desktop was asked to open.
class OpenedAddresses : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> addresses;

public slots:
    void open(const QUrl &address) { addresses.append(address); }
};

void TestScreenLooks::importScreenSaysWhatTheDesktopDoes()
{
    useLook(ThemeType::Classic, false);
    openTab(u"library"_s);
    click(u"importButton"_s);
    QTRY_VERIFY(shown(u"importEmptyState"_s));
    QQuickItem *page = item(u"importEmptyState"_s);
    QVERIFY(m_driver->waitUntilStill(page));
    QVERIFY(m_driver->screenshot(u"looks-import-empty"_s, 200));
    // The folder "扫描新文件" scans, by its path, and one list of formats, Opus included.
    QTRY_VERIFY(shown(u"dropFolderPathText"_s) && shown(u"importFormatsText"_s));
    const QString folder = LyraboxViewModel::shared().importService().musicDirectory();
    QCOMPARE(item(u"dropFolderPathText"_s)->property("text").toString(), QDir::toNativeSeparators(folder));
    const QString formats = item(u"importFormatsText"_s)->property("text").toString();
    QVERIFY2(formats.contains(u"OPUS"_s), qPrintable(formats));
    for (const ScreenPixels::TextContrast &text : ScreenPixels::textContrasts(m_window, page))
        QVERIFY2(!text.text.contains(u"App"_s), qPrintable(text.text));
    // The button shows that folder in the file manager.
    OpenedAddresses opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    click(u"openDropFolderButton"_s);
    QTRY_COMPARE(opened.addresses.size(), 1);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(opened.addresses.constFirst(), QUrl::fromLocalFile(folder));
}

void TestScreenLooks::filePickersOpenWhereTheLastPickCameFrom()
{
    useLook(ThemeType::Classic, false);
    // Still on the import screen.
    QTRY_VERIFY(shown(u"addMenuButton"_s));
    // The first picker opens in the music folder and asks for several files.
    click(u"addMenuButton"_s);
    click(u"importFilesMenuItem"_s);
    QObject *dialog = nullptr;
    QTRY_VERIFY((dialog = m_driver->object(u"audioFilePickerDialog"_s)) && dialog->property("visible").toBool());
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_app->musicDirectory()));
    QCOMPARE(dialog->property("fileMode").toInt(), 1); // FileDialog.OpenFiles
    const QString folder = m_app->home().filePath(u"下载/新歌"_s);
    QVERIFY(QDir().mkpath(folder));
    AudioFixtures fixtures;
    QList<QUrl> files;
    for (const QString &name : {u"一.wav"_s, u"二.wav"_s}) {
        const QString made = fixtures.tone(name, 440, 0.2, 44100);
        QVERIFY(QFile::copy(made, QDir(folder).filePath(name)));
        files.append(QUrl::fromLocalFile(QDir(folder).filePath(name)));
    }
    // (The fallback picker takes one choice from a test; the desktop's own picker several.)
    QVERIFY(m_driver->answerDialog(u"audioFilePickerDialog"_s, "selectedFile", files.constFirst()));
    QTRY_COMPARE_WITH_TIMEOUT(LyraboxViewModel::shared().importService().importedSongs().size(), 1, 20000);
    // The next picker, of files or of folders, opens where those came from.
    QTRY_VERIFY(shown(u"addMenuButton"_s));
    click(u"addMenuButton"_s);
    click(u"importFolderMenuItem"_s);
    QTRY_VERIFY((dialog = m_driver->object(u"folderPickerDialog"_s)) && dialog->property("visible").toBool());
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!m_driver->object(u"folderPickerDialog"_s));
    // The sheet that tells how lists the same formats as the screen.
    click(u"addMenuButton"_s);
    click(u"howToMenuItem"_s);
    QTRY_VERIFY(shown(u"infoFormatsText"_s));
    QCOMPARE(item(u"infoFormatsText"_s)->property("text").toString(), ImportMusicViewModel::formatsText());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!shown(u"infoFormatsText"_s));
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"importButton"_s));
}

namespace {

// The desktop's own pointer and keys (XTEST through xdotool), as a user drives a dialog.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

bool clickOnScreen(QWidget *widget, QPoint at, const QString &modifier = {})
{
    const QPoint global = widget->mapToGlobal(at);
    QStringList arguments;
    if (!modifier.isEmpty())
        arguments << u"keydown"_s << modifier;
    arguments << u"mousemove"_s << u"--sync"_s << QString::number(global.x()) << QString::number(global.y())
              << u"click"_s << u"1"_s;
    if (!modifier.isEmpty())
        arguments << u"keyup"_s << modifier;
    return xdotool(arguments);
}

QFileDialog *shownFileDialog(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget);
            dialog && dialog->objectName() == objectName && dialog->isVisible() && dialog->windowHandle()
            && dialog->windowHandle()->isExposed())
            return dialog;
    return nullptr;
}

// A text of the dialog without its keyboard mnemonic ("文件名(&N):" reads "文件名:").
QString withoutMnemonic(QString text)
{
    return text.remove(QRegularExpression(u"\\(&.\\)|&"_s));
}

} // namespace

QFileDialog *TestScreenLooks::openImportFilesPicker()
{
    openTab(u"library"_s);
    // The stack takes no clicks while a page slides.
    QQuickItem *stack = item(u"libraryStack"_s);
    if (!stack)
        return nullptr;
    if (!QTest::qWaitFor([&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); })
        || !m_driver->click(u"importButton"_s)
        || !QTest::qWaitFor([&] { return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool(); })
        || !m_driver->click(u"addMenuButton"_s) || !m_driver->click(u"importFilesMenuItem"_s))
        return nullptr;
    QFileDialog *dialog = nullptr;
    return QTest::qWaitFor([&] { return (dialog = shownFileDialog(u"audioFilePickerDialog"_s)) != nullptr; }, 10000)
        ? dialog
        : nullptr;
}

void TestScreenLooks::filePickerIsChineseAndReadable_data()
{
    ThemeRows::addInLightAndDark();
}

void TestScreenLooks::filePickerIsChineseAndReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(bool, dark);
    useLook(theme, dark);
    QFileDialog *dialog = openImportFilesPicker();
    QVERIFY(dialog);
    // Chinese throughout, on the theme's own background, every label at 4.5:1.
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(withoutMnemonic(buttons->button(QDialogButtonBox::Open)->text()), u"打开"_s);
    QAbstractButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    QCOMPARE(withoutMnemonic(cancel->text()), u"取消"_s);
    const QImage picture = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(picture.save(ScreenDriver::screensDirectory() + u"/looks-filedialog-"_s + lookName(theme, dark) + u".png"_s));
    const double scale = picture.width() / double(dialog->width());
    const QColor background = picture.pixelColor(QPoint(2, 2));
    QVERIFY2(distance(background, ThemeManager::shared().currentTheme().backgroundColor) < 20, qPrintable(background.name()));
    int labels = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++labels;
        const QString text = withoutMnemonic(label->text());
        QVERIFY2(!text.contains(QRegularExpression(u"[A-Za-z]{2,}"_s)), qPrintable(text));
        const QRect area = QRect(label->mapTo(dialog, QPoint()) * scale, label->size() * scale) & picture.rect();
        double darkest = 1;
        double lightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const double l = ScreenPixels::luminance(picture.pixelColor(x, y));
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        QVERIFY2((lightest + 0.05) / (darkest + 0.05) >= 4.5, qPrintable(text));
    }
    QVERIFY(labels >= 3);
    // The detailed view names the kind of each entry in Chinese, folders too (the folder shown is
    // one, listed in its parent).
    const QModelIndex shown = dialog->findChild<QAbstractItemView *>(u"treeView"_s)->rootIndex();
    QVERIFY(shown.isValid());
    QCOMPARE(shown.sibling(shown.row(), 2).data().toString(), u"文件夹"_s);
    // …and writes its modification time the Chinese way, not in the desktop's locale.
    const QString modified = shown.sibling(shown.row(), 3).data().toString();
    QVERIFY2(modified.contains(QRegularExpression(u"^\\d{4}年\\d{1,2}月\\d{1,2}日 \\d{2}:\\d{2}$"_s)), qPrintable(modified));
    // "取消" answers nothing.
    const qsizetype importedBefore = LyraboxViewModel::shared().importService().importedSongs().size();
    QVERIFY(clickOnScreen(cancel, cancel->rect().center()));
    QTRY_VERIFY(!shownFileDialog(u"audioFilePickerDialog"_s));
    QCOMPARE(LyraboxViewModel::shared().importService().importedSongs().size(), importedBefore);
}

void TestScreenLooks::filePickerTakesSeveralFilesAndTypedFolders()
{
    useLook(ThemeType::Classic, false);
    const QString folder = m_app->home().filePath(u"picks"_s);
    QVERIFY(QDir().mkpath(folder));
    AudioFixtures fixtures;
    for (const QString &name : {u"a.wav"_s, u"b.wav"_s, u"c.wav"_s})
        QVERIFY(QFile::copy(fixtures.tone(u"pick-"_s + name, 330, 0.2, 44100), QDir(folder).filePath(name)));
    const qsizetype importedBefore = LyraboxViewModel::shared().importService().importedSongs().size();
    QFileDialog *dialog = openImportFilesPicker();
    QVERIFY(dialog);
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QAbstractButton *openButton = buttons->button(QDialogButtonBox::Open);
    QVERIFY(openButton);

    // A folder typed into the name field makes "打开" go there.
    auto *nameField = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(nameField);
    QVERIFY(clickOnScreen(nameField, nameField->rect().center()));
    QTRY_VERIFY(nameField->hasFocus());
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"20"_s, folder}));
    QTRY_COMPARE(nameField->text(), folder);
    QTRY_VERIFY(openButton->isEnabled());
    // The completion list under the field goes first, as a user would close it.
    if (QWidget *completions = nameField->completer() ? nameField->completer()->popup() : nullptr;
        completions && completions->isVisible()) {
        QVERIFY(xdotool({u"key"_s, u"Escape"_s}));
        QTRY_VERIFY(!completions->isVisible());
    }
    QVERIFY(dialog->isVisible());
    QVERIFY(clickOnScreen(openButton, openButton->rect().center()));
    QTRY_COMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder).canonicalPath());
    QVERIFY(dialog->isVisible());

    // Three files chosen with Ctrl+clicks are all imported (and nothing else: not the folder the
    // dialog went into).
    // The list or the detailed view, whichever the dialog shows.
    QAbstractItemView *files = nullptr;
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        if (view->isVisible() && (view->objectName() == u"listView"_s || view->objectName() == u"treeView"_s))
            files = view;
    QVERIFY(files);
    // The folder is read and sorted by name in the background: the rows are in place once they
    // read a, b, c.
    const auto rowNames = [&] {
        QStringList names;
        for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row)
            names << files->model()->index(row, 0, files->rootIndex()).data().toString();
        return names;
    };
    QTRY_COMPARE(rowNames(), (QStringList{u"a.wav"_s, u"b.wav"_s, u"c.wav"_s}));
    QStringList chosen;
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = files->model()->index(row, 0, files->rootIndex());
        QTRY_VERIFY(!files->visualRect(index).isEmpty());
        QVERIFY(clickOnScreen(files->viewport(), files->visualRect(index).center(), u"ctrl"_s));
        chosen << QDir(folder).filePath(index.data().toString());
        const auto selected = [&] {
            const QStringList paths = dialog->selectedFiles();
            return QSet<QString>(paths.begin(), paths.end());
        };
        QTRY_COMPARE(selected(), QSet<QString>(chosen.begin(), chosen.end()));
    }
    QVERIFY(dialog->grab().save(ScreenDriver::screensDirectory() + u"/looks-filedialog-three.png"_s));
    QVERIFY(openButton->isEnabled());
    QVERIFY(clickOnScreen(openButton, openButton->rect().center()));
    QTRY_COMPARE_WITH_TIMEOUT(LyraboxViewModel::shared().importService().importedSongs().size(), importedBefore + 3, 20000);
    QTRY_VERIFY(shown(u"navigationBackButton"_s));
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"importButton"_s));
}

void TestScreenLooks::everyTabFitsTheSmallestWindow_data()
{
    ThemeRows::add();
}

void TestScreenLooks::everyTabFitsTheSmallestWindow()
{
    QFETCH(ThemeType::Value, theme);
    useLook(theme, false);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    QTRY_VERIFY(shown(u"miniPlayerDisc"_s));
    // The desktop keeps the window at least this large; every tab is checked at that size.
    m_window->resize(m_window->minimumSize());
    QTRY_COMPARE(m_window->size(), m_window->minimumSize());
    QVERIFY(m_window->minimumWidth() >= 320 && m_window->minimumHeight() >= 480);
    for (const QString &tab : {u"library"_s, u"playlists"_s, u"webdav"_s, u"search"_s, u"settings"_s}) {
        openTab(tab);
        QQuickItem *page = item(tab + u"Page"_s);
        QVERIFY(m_driver->waitUntilStill(page));
        QVERIFY(m_driver->screenshot(u"looks-smallest-"_s + ThemeType::rawValue(theme) + u"-"_s + tab, 200));
        // No text overlaps another (a title over the toolbar's buttons).
        const QList<ScreenPixels::TextContrast> texts = ScreenPixels::textContrasts(m_window, page);
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!texts.at(i).rect.adjusted(1, 1, -1, -1).intersects(texts.at(j).rect.adjusted(1, 1, -1, -1)),
                         qPrintable(u"%1: «%2» overlaps «%3»"_s.arg(tab, texts.at(i).text, texts.at(j).text)));
        // The mini player leaves the filters free.
        const QRectF disc = ScreenPixels::visibleRect(item(u"miniPlayerDisc"_s));
        for (const QString &filter : {u"sourcePicker"_s, u"categoryPicker"_s, u"cloudSectionPicker"_s})
            if (shown(filter))
                QVERIFY2(!disc.intersects(ScreenPixels::visibleRect(item(filter))), qPrintable(filter));
    }
    AudioPlayerService::shared().stop();
}

QTEST_MAIN(TestScreenLooks)
#include "tst_screenlooks.moc"
