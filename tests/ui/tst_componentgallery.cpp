#include "app/LyraboxApp.h"
#include "services/theme/ThemeManager.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// Renders the component gallery (every themed component) in each theme in a real window, fails on
// any QML error or warning from our components, and keeps one screenshot per theme in the build
// tree (tests/gallery/<theme>.png) for a person to look at.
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

private:
    std::unique_ptr<TestHome> m_home;
    QQmlEngine m_engine;
};

namespace {

const QString galleryPath = QDir::cleanPath(QStringLiteral(LYRABOX_FIXTURES_DIR "/../ui/gallery/ComponentGallery.qml"));
const QString componentsPath = QDir::cleanPath(QStringLiteral(LYRABOX_FIXTURES_DIR "/../../src/qml/components"));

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

} // namespace

void TestComponentGallery::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    LyraboxApp::prepareEngine(m_engine);
    // Any warning from our QML (a failed binding, an unknown symbol) fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/Lyrabox|ComponentGallery|SymbolImageProvider")));
}

void TestComponentGallery::galleryShowsEveryComponent()
{
    const QString gallery = readText(galleryPath);
    QVERIFY(!gallery.isEmpty());
    QStringList componentTexts;
    QStringList names;
    QDirIterator files(componentsPath, {QStringLiteral("*.qml")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        names << QFileInfo(path).completeBaseName();
        componentTexts << readText(path);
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
    QTest::addColumn<QString>("name");
    QDirIterator files(componentsPath, {QStringLiteral("*.qml")}, QDir::Files);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).completeBaseName();
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

void TestComponentGallery::everyComponentCompiles()
{
    QFETCH(QString, name);
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Lyrabox/qml/components/%1.qml").arg(name)));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

void TestComponentGallery::rendersInEveryTheme_data()
{
    QTest::addColumn<ThemeType::Value>("type");
    QTest::addColumn<QString>("fileName");

    QTest::addRow("classic") << ThemeType::Classic << "classic.png";
    QTest::addRow("neumorphism") << ThemeType::Neumorphism << "neumorphism.png";
    QTest::addRow("kawaiiPink") << ThemeType::KawaiiPink << "kawaiiPink.png";
}

void TestComponentGallery::rendersInEveryTheme()
{
    QFETCH(ThemeType::Value, type);
    QFETCH(QString, fileName);

    // The few components that follow the application's theme themselves (the theme picker) must
    // show the same one.
    ThemeManager::shared().setCurrentThemeType(type);

    QQmlComponent component(&m_engine, QUrl::fromLocalFile(galleryPath));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("theme"), QVariant::fromValue(ThemeManager::shared().themeFor(type))}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *gallery = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(gallery);

    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(int(gallery->width()), int(gallery->height()));
    gallery->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Let the images load and the first animations settle.
    QTest::qWait(600);

    const QImage shot = window.grabWindow();
    QVERIFY(!shot.isNull());
    QVERIFY2(variedShare(shot) > 0.2, "the gallery rendered (almost) nothing");
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/gallery"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QVERIFY(shot.save(folder.filePath(fileName)));
    gallery->setParentItem(nullptr);
}

QTEST_MAIN(TestComponentGallery)
#include "tst_componentgallery.moc"
