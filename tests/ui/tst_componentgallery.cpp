#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeFactory.h"
#include "services/theme/ThemeManager.h"
#include "support/QuickItemSearch.h"
#include "support/TestHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// Renders the component gallery (every themed component) in each theme, light and dark, in a real
// window, fails on any QML error or warning from our components, checks a few pixels where a look
// went wrong before (text as light as the background under it, a veil over a thumbnail, parts that
// collapse without a width), and keeps one screenshot per theme and appearance in the build tree
// (tests/gallery/<theme>-<appearance>.png) for a person to look at.
class TestComponentGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void galleryShowsEveryComponent();
    void everyComponentCompiles_data();
    void everyComponentCompiles();
    void rendersInEveryTheme_data();
    void rendersInEveryTheme();
    void kitWritesNoColoursOfItsOwn();
    void qmlWritesNoLiteralLooks_data();
    void qmlWritesNoLiteralLooks();

private:
    std::unique_ptr<TestHome> m_home;
    // The application's services, on the home; the engine that shows them goes first.
    std::unique_ptr<AppServices> m_services;
    QQmlEngine m_engine;
};

namespace {

const QString galleryPath = TestPaths::source(QStringLiteral("tests/ui/gallery/ComponentGallery.qml"));
// The kit: the components the screens use, and those only the gallery shows (kept apart from the
// live ones, with the screens no screen places).
const QStringList kitFolders = {QStringLiteral("qml/components"), QStringLiteral("qml/views/unplaced/components")};

// Every QML file of the kit, as its path below src/.
QStringList kitFiles()
{
    QStringList files;
    for (const QString &folder : kitFolders) {
        QDirIterator found(TestPaths::source(QStringLiteral("src/") + folder), {QStringLiteral("*.qml")}, QDir::Files);
        while (found.hasNext())
            files << folder + QLatin1Char('/') + QFileInfo(found.next()).fileName();
    }
    return files;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Share of the pixels that differ from the top-left one: a screenshot of an empty or failed scene
// is one flat colour.
double variedShare(const QImage &image)
{
    const QRgb reference = image.pixel(0, 0);
    qint64 varied = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            varied += image.pixel(x, y) != reference;
    }
    return double(varied) / double((image.width() / 4) * (image.height() / 4));
}

double distance(QColor a, QColor b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

QRect sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(item->boundingRect()).toAlignedRect();
}

// The colour of the text drawn in the item's box: the pixel that differs most from the background
// in the box's top-left corner (which a glyph never reaches).
std::pair<QColor, QColor> textAndBackground(const QImage &shot, const QQuickItem *text)
{
    const QRect box = sceneRect(text) & shot.rect();
    const QColor background = shot.pixelColor(box.topLeft());
    QColor ink = background;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (distance(pixel, background) > distance(ink, background))
                ink = pixel;
        }
    }
    return {ink, background};
}

// No picture of the item or below it is still loading (images load off the main thread).
bool picturesLoaded(const QQuickItem *item)
{
    // Image, AnimatedImage and BorderImage share the status values; 2 is Loading.
    const QVariant status = item->property("status");
    if (status.isValid() && item->property("source").isValid() && status.toInt() == 2)
        return false;
    const QList<QQuickItem *> children = item->childItems();
    return std::all_of(children.begin(), children.end(), [](const QQuickItem *child) { return picturesLoaded(child); });
}

QQuickItem *probe(QQuickItem *gallery, const char *name)
{
    return gallery->findChild<QQuickItem *>(QLatin1String(name));
}


} // namespace

void TestComponentGallery::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    m_services = std::make_unique<AppServices>();
    LyraboxApp::prepareEngine(m_engine);
    // The stand-alone queue shows the shared player's queue: one song playing, two up next.
    QList<Song> queue;
    for (const QString &title : {QStringLiteral("晴天"), QStringLiteral("七里香"), QStringLiteral("稻香")})
        queue << Song(Song::Source::MusicFolder, title, title, QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), QStringLiteral("1"), 240.0, 0,
                      QDateTime::currentDateTimeUtc(), std::nullopt, std::nullopt);
    AudioPlayerService &player = AudioPlayerService::shared();
    player.setQueue(queue);
    player.setCurrentSong(queue.first());
    player.setCurrentIndex(0);
    // Any warning from our QML (a failed binding, an unknown symbol) fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/Lyrabox|ComponentGallery|SymbolImageProvider")));
}

void TestComponentGallery::galleryShowsEveryComponent()
{
    const QString gallery = readText(galleryPath);
    QVERIFY(!gallery.isEmpty());
    QStringList componentTexts;
    QStringList names;
    for (const QString &file : kitFiles()) {
        names << QFileInfo(file).completeBaseName();
        componentTexts << readText(TestPaths::source(QStringLiteral("src/") + file));
    }
    QVERIFY(names.size() > 30);
    // A component appears in the gallery itself or is a part that another component draws.
    QStringList missing;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRegularExpression use(QStringLiteral("\\b%1\\s*\\{").arg(names[i]));
        bool used = gallery.contains(use);
        for (qsizetype j = 0; j < names.size() && !used; ++j)
            used = j != i && componentTexts[j].contains(use);
        if (!used)
            missing << names[i];
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void TestComponentGallery::everyComponentCompiles_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : kitFiles())
        QTest::addRow("%s", qPrintable(QFileInfo(file).completeBaseName())) << file;
}

void TestComponentGallery::everyComponentCompiles()
{
    QFETCH(QString, file);
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Lyrabox/") + file));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

void TestComponentGallery::rendersInEveryTheme_data()
{
    QTest::addColumn<ThemeType::Value>("type");
    QTest::addColumn<bool>("dark");

    for (const ThemeType::Value type : ThemeType::allCases()) {
        for (const bool dark : {false, true})
            QTest::addRow("%s-%s", qPrintable(ThemeType::rawValue(type)), dark ? "dark" : "light") << type << dark;
    }
}

void TestComponentGallery::rendersInEveryTheme()
{
    QFETCH(ThemeType::Value, type);
    QFETCH(bool, dark);
    const AppTheme theme = ThemeFactory::create(type, ThemeAppearance{dark});

    // The few components that follow the application's theme themselves (the theme picker) must
    // show the same one.
    ThemeManager::shared().setCurrentThemeType(type);

    QQmlComponent component(&m_engine, QUrl::fromLocalFile(galleryPath));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("theme"), QVariant::fromValue(theme)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *gallery = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(gallery);

    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(int(gallery->width()), int(gallery->height()));
    gallery->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(picturesLoaded(gallery));

    const QImage shot = window.grabWindow();
    QVERIFY(!shot.isNull());
    QVERIFY2(variedShare(shot) > 0.2, "the gallery rendered (almost) nothing");
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/gallery"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QVERIFY(shot.save(folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"))));

    // Main text stands out from the background under it.
    const auto [ink, background] = textAndBackground(shot, probe(gallery, "mainTextProbe"));
    QVERIFY2(distance(ink, background) > 120,
             qPrintable(QStringLiteral("text %1 on background %2").arg(ink.name(), background.name())));

    // Nothing lies over a thumbnail: its middle shows the artwork's own colour.
    const QPoint middle = sceneRect(probe(gallery, "artworkProbe")).center();
    QVERIFY2(distance(shot.pixelColor(middle), theme.look.successColor) < 4,
             qPrintable(shot.pixelColor(middle).name()));

    // The stand-alone queue: the playing song in its own section, the two after it below.
    for (const char *name : {"queueNowPlayingRow", "queueUpcomingRow0", "queueUpcomingRow1"}) {
        QQuickItem *row = QuickItemSearch::find(gallery, QLatin1String(name));
        QVERIFY2(row && row->isVisible() && row->height() > 0, name);
    }
    QVERIFY(!QuickItemSearch::find(gallery, QStringLiteral("queueUpcomingRow2")));
    QVERIFY(!QuickItemSearch::find(gallery, QStringLiteral("queueEmptyState"))->isVisible());

    // Parts shown without a width take their own size, and none of their texts is cut short.
    for (const char *name : {"implicitPicker", "implicitSection", "implicitSettingsRow"}) {
        QQuickItem *item = probe(gallery, name);
        QVERIFY2(item && item->width() >= 60 && item->height() >= 30, name);
        QCOMPARE(item->width(), item->implicitWidth());
        const QList<QQuickItem *> texts = item->findChildren<QQuickItem *>();
        for (const QQuickItem *text : texts) {
            if (text->inherits("QQuickText") && text->isVisible() && !text->property("text").toString().isEmpty()) {
                QVERIFY2(!text->property("truncated").toBool(), qPrintable(text->property("text").toString()));
                QVERIFY2(text->width() > 0, qPrintable(text->property("text").toString()));
            }
        }
    }
    gallery->setParentItem(nullptr);
}

void TestComponentGallery::kitWritesNoColoursOfItsOwn()
{
    // Named colours and looks come from the theme's table; only the platform's own segmented
    // control, which draws the desktop's look in any theme, keeps its system greys.
    static const QRegularExpression literal(QStringLiteral("\"#[0-9a-fA-F]{3,8}\"|Qt\\.rgba"));
    QStringList offenders;
    for (const QString &file : kitFiles()) {
        if (!file.endsWith(QLatin1String("SystemSegmentedControl.qml"))
            && readText(TestPaths::source(QStringLiteral("src/") + file)).contains(literal))
            offenders << QFileInfo(file).fileName();
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
}

void TestComponentGallery::qmlWritesNoLiteralLooks_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("literal");
    // A text size is a role of the theme's type scale, also as one branch of a choice; only an
    // emoji drawn as a picture keeps its size, marked "// glyph:" with the reason.
    QTest::addRow("text sizes in every QML file")
        << QStringLiteral("src/qml") << QStringLiteral("(?:pixelSize|fontSize):\\s*([0-9]|[^/\\n]*[?:]\\s*[0-9])(?![^\\n]*// glyph:)");
    // A screen's colour is the theme's or a table entry, faded with ColorOpacity where it shows through.
    QTest::addRow("literal colours in screens")
        << QStringLiteral("src/qml/views")
        << QStringLiteral("\"#[0-9a-fA-F]{3,8}\"|Qt\\.rgba\\(\\s*[0-9.]|\"(white|black|gr[ae]y|green|orange|red|blue|pink|purple|yellow)\"");
}

void TestComponentGallery::qmlWritesNoLiteralLooks()
{
    QFETCH(QString, folder);
    QFETCH(QString, literal);
    const QRegularExpression pattern(literal);
    QVERIFY(pattern.isValid());
    QDirIterator files(TestPaths::source(folder), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList offenders;
    while (files.hasNext()) {
        const QString path = files.next();
        const QStringList lines = readText(path).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (pattern.match(lines[i]).hasMatch())
                offenders << QStringLiteral("%1:%2: %3").arg(QFileInfo(path).fileName()).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestComponentGallery)
#include "tst_componentgallery.moc"
