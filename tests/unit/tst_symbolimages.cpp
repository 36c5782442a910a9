/*
 * Checks the bundled symbol catalogue, the SymbolImageProvider that draws its SVGs, the AppIcons
 * name table and ImageSourcePolicy's judgement of image addresses. One test collects every symbol
 * name the screens use, from the QML sources and from the C++ choice tables, and requires each to
 * resolve in the catalogue. The drawing tests ask the provider for an id made of a symbol name and
 * an optional color query, then check the delivered size and the centre pixel. The policy tests
 * build a fresh home per row, with a data folder and a symbolic link to /etc, before each address
 * is judged.
 */
#include "platform/images/AppIcons.h"
#include "platform/images/ImageSourcePolicy.h"
#include "platform/images/SymbolCatalogue.h"
#include "platform/images/SymbolImageProvider.h"
#include "services/equalizer/EqualizerPresetTable.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "support/TestHome.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

class TestSymbolImages : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogueEntryIsADrawableSvg();
    void everySymbolTheInterfaceNamesResolves();
    void appIconsCatalogue();
    void drawsInTheRequestedColourAndSize_data();
    void drawsInTheRequestedColourAndSize();
    void unknownSymbolGivesAnEmptyImage();
    void imageSourcePolicy_data();
    void imageSourcePolicy();
};

namespace {

// Every symbol name written in the QML sources: values of the properties that carry one, and
// literal image://symbol/ addresses.
QStringList symbolNamesInQml()
{
    // The \b binds only to the symbol alternative, so a property whose name merely ends in
    // "symbol" is not taken; the patterns are static so each is compiled once for all files.
    static const QRegularExpression property(
        QStringLiteral("(?:\\bsymbol|systemName|symbolName|icon)\\s*:\\s*\"([^\"]+)\""));
    static const QRegularExpression address(QStringLiteral("image://symbol/([^\"?]+)"));
    QStringList names;
    // Walks src/qml and all of its subfolders, taking only .qml files.
    QDirIterator files(TestPaths::source(QStringLiteral("src/qml")), {QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // An unreadable file is skipped without a message; the sentinel check in the caller is
        // what notices a scan that read nothing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // Both patterns run over each file, so a name written both ways is listed twice; that is
        // harmless, since only missing names are reported and those are deduplicated.
        for (const QRegularExpression *pattern : {&property, &address}) {
            for (auto match = pattern->globalMatch(text); match.hasNext();)
                names << match.next().captured(1);
        }
    }
    return names;
}

QColor pixelAtCentre(const QImage &image)
{
    // Integer halves: a 48x48 image is read at (24, 24), a 20x20 one at (10, 10).
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

void TestSymbolImages::everyCatalogueEntryIsADrawableSvg()
{
    const SymbolCatalogue catalogue = SymbolCatalogue::bundled();
    const QStringList names = catalogue.symbolNames();
    // A lower bound, so an empty or badly loaded catalogue cannot let the loop pass without
    // checking anything.
    QVERIFY(names.size() > 100);
    for (const QString &name : names) {
        const std::optional<QString> path = catalogue.svgPath(name);
        // The symbol name is the failure message, so a missing path says which entry has it.
        QVERIFY2(path, qPrintable(name));
        // QSvgRenderer parses the whole file; isValid is false for a file that is absent or not
        // SVG, and the message shows both the name and the path.
        QVERIFY2(QSvgRenderer(*path).isValid(), qPrintable(name + QStringLiteral(" → ") + *path));
    }
}

void TestSymbolImages::everySymbolTheInterfaceNamesResolves()
{
    QStringList used = symbolNamesInQml();
    // A name known to appear in the QML; its absence means the directory or the patterns found
    // nothing, which would make the check below pass vacuously.
    QVERIFY2(used.contains(QStringLiteral("magnifyingglass")), "the scan of the QML sources found nothing it should");
    // Names the screens take from C++: the catalogue, the appearance choices, the equalizer presets.
    for (const AppIcons::Entry &entry : AppIcons::all())
        used << entry.symbol.toString();
    // The three appearance choice lists all give icons through the same AppearanceChoice type, so
    // one loop covers them.
    for (const QList<AppearanceChoice> &choices :
         {ThemeManager::themeChoices(), ThemeService::nowPlayingBackgroundStyleChoices(),
          ThemeService::lyricAnimationStyleChoices()}) {
        for (const AppearanceChoice &choice : choices)
            used << choice.icon;
    }
    for (const EqualizerPresetTable::Preset preset : EqualizerPresetTable::allCases())
        used << EqualizerPresetTable::icon(preset);
    const SymbolCatalogue catalogue = SymbolCatalogue::bundled();
    QStringList missing;
    // std::as_const keeps the range loop from detaching the shared list.
    for (const QString &name : std::as_const(used)) {
        if (!catalogue.svgPath(name))
            missing << name;
    }
    // Duplicates come from names used in several places; removing them after the loop lists each
    // missing name once in the failure message.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void TestSymbolImages::appIconsCatalogue()
{
    const QList<AppIcons::Entry> entries = AppIcons::all();
    // The entry and group counts are pinned, so adding or removing an icon means updating these
    // numbers.
    QCOMPARE(entries.size(), 106);
    QStringList groups;
    for (const AppIcons::Entry &entry : entries) {
        // Groups are collected in first-seen order; the linear contains check is enough for a list
        // this short.
        if (!groups.contains(entry.group.toString()))
            groups << entry.group.toString();
    }
    QCOMPARE(groups.size(), 14);
    QCOMPARE(AppIcons::Playback::play, u"play.fill");
    QCOMPARE(AppIcons::Playback::pauseCircle, u"pause.circle.fill");
    // dismiss is an alias of down, and both must name the same chevron symbol.
    QCOMPARE(AppIcons::Navigation::dismiss, AppIcons::Navigation::down);
    QCOMPARE(AppIcons::Navigation::down, u"chevron.down");
    QCOMPARE(AppIcons::Misc::link, u"link");
    // The order of all() is checked at both ends: it starts with the playback entry play and ends
    // with the misc entry link.
    QCOMPARE(entries.first().member, u"play");
    QCOMPARE(entries.last().member, u"link");
}

void TestSymbolImages::drawsInTheRequestedColourAndSize_data()
{
    // id is what the provider receives: a symbol name with an optional ?color= query in
    // hexadecimal.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("delivered");
    QTest::addColumn<QColor>("centre");

    QTest::addRow("pink disc") << "circle.fill?color=ff2d55" << QSize(48, 48) << QSize(48, 48) << QColor(0xff, 0x2d, 0x55);
    // %23 is a percent-encoded '#'; the provider must accept the colour with it.
    QTest::addRow("hash kept in colour") << "circle.fill?color=%23007aff" << QSize(20, 20) << QSize(20, 20)
                                         << QColor(0x00, 0x7a, 0xff);
    // Eight hex digits are read alpha first, so 80000000 is black at alpha 0x80.
    QTest::addRow("half-transparent colour") << "circle.fill?color=80000000" << QSize(32, 32) << QSize(32, 32)
                                             << QColor(0, 0, 0, 0x80);
    QTest::addRow("no colour is black") << "circle.fill" << QSize(16, 16) << QSize(16, 16) << QColor(Qt::black);
    // A zero width with a height gives a square of that height: 0x30 is delivered as 30x30.
    QTest::addRow("height alone gives a square") << "circle.fill?color=ffffff" << QSize(0, 30) << QSize(30, 30)
                                                 << QColor(Qt::white);
    // An invalid requested size gets the provider's 64x64 default.
    QTest::addRow("no size asked") << "circle.fill?color=00ff00" << QSize() << QSize(64, 64) << QColor(Qt::green);
    // The outline symbol is a ring, so its centre pixel stays fully transparent.
    QTest::addRow("outline leaves its middle empty") << "circle?color=ff0000" << QSize(40, 40) << QSize(40, 40)
                                                     << QColor(Qt::transparent);
}

void TestSymbolImages::drawsInTheRequestedColourAndSize()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, delivered);
    QFETCH(QColor, centre);

    const SymbolCatalogue catalogue = SymbolCatalogue::bundled();
    SymbolImageProvider provider(catalogue);
    QSize size;
    // requestImage reports the delivered size through the size pointer as well as in the image
    // itself; both are compared.
    const QImage image = provider.requestImage(id, &size, requested);
    QCOMPARE(size, delivered);
    QCOMPARE(image.size(), delivered);
    const QColor drawn = pixelAtCentre(image);
    // Alpha must match exactly; the colour is compared only when the pixel is visible, since a
    // transparent pixel's RGB means nothing, and a tolerance of 2 per channel absorbs edge
    // smoothing and rounding.
    QCOMPARE(drawn.alpha(), centre.alpha());
    if (centre.alpha() > 0) {
        QVERIFY2(qAbs(drawn.red() - centre.red()) <= 2 && qAbs(drawn.green() - centre.green()) <= 2
                     && qAbs(drawn.blue() - centre.blue()) <= 2,
                 qPrintable(drawn.name(QColor::HexArgb)));
    }
}

void TestSymbolImages::unknownSymbolGivesAnEmptyImage()
{
    const SymbolCatalogue catalogue = SymbolCatalogue::bundled();
    SymbolImageProvider provider(catalogue);
    // The warning must be emitted exactly as written, or the test fails; declaring it also keeps
    // it out of the output.
    QTest::ignoreMessage(QtWarningMsg, "SymbolImageProvider: no symbol named \"no.such.symbol\"");
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("no.such.symbol?color=ff0000"), &size, QSize(24, 24));
    // An unknown symbol still delivers the requested size, filled transparent.
    QCOMPARE(size, QSize(24, 24));
    QCOMPARE(pixelAtCentre(image).alpha(), 0);
    // source() builds the provider address and always writes the colour as eight hex digits with
    // alpha first: opaque ff2d55 becomes ffff2d55.
    QCOMPARE(SymbolImageProvider::source(QStringLiteral("heart.fill"), QColor(0xff, 0x2d, 0x55)),
             QStringLiteral("image://symbol/heart.fill?color=ffff2d55"));
}

void TestSymbolImages::imageSourcePolicy_data()
{
    // HOME in an address is replaced by the row's temporary home path before the check.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");

    // "HOME" stands for this test's LYRABOX_HOME, which holds the application's own folders.
    QTest::addRow("https cover") << "https://p1.music.example/cover.jpg?param=300y300" << true;
    // Plain http with an address and a port is allowed like https.
    QTest::addRow("http cover") << "http://192.0.2.7:4533/rest/getCoverArt?id=1" << true;
    QTest::addRow("cover in the data folder") << "file://HOME/data/a_artwork.jpg" << true;
    QTest::addRow("picture in the cache folder") << "file://HOME/cache/covers/1f2e.jpg" << true;
    QTest::addRow("file outside the own folders") << "file:///etc/passwd" << false;
    // Each .. is resolved before the folder test, so this path lands outside the home and is
    // refused.
    QTest::addRow("way out through ..") << "file://HOME/data/../../../etc/passwd" << false;
    // data/link is created by the test as a symbolic link to /etc; the link is followed, so the
    // file is outside the own folders.
    QTest::addRow("way out through a link") << "file://HOME/data/link/passwd" << false;
    // A folder whose name only begins with an own folder's name does not count as inside it.
    QTest::addRow("folder named like an own one") << "file://HOME/data-other/a.jpg" << false;
    // Allowed only because the test registered this exact file with allowPickedFile.
    QTest::addRow("picked file") << "file://HOME/picked.png" << true;
    QTest::addRow("own resource") << "qrc:/Lyrabox/resources/cartoon/cartoon1.svg" << true;
    QTest::addRow("own symbol provider") << "image://symbol/heart.fill?color=ff0000" << true;
    QTest::addRow("own appearance provider") << "image://appearance/customBackgroundImage/3" << true;
    QTest::addRow("foreign provider") << "image://elsewhere/x" << false;
    QTest::addRow("ftp") << "ftp://example.org/a.jpg" << false;
    QTest::addRow("data address") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::addRow("relative path") << "../../etc/passwd" << false;
    // A scheme with an empty host is refused even for http.
    QTest::addRow("http without host") << "http:///a.jpg" << false;
    // An empty address is refused.
    QTest::addRow("empty") << "" << false;
}

void TestSymbolImages::imageSourcePolicy()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    // Each data row gets its own home, so the link and the picked file never carry over between
    // rows.
    const TestHome home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("data")));
    // The link must be creatable, so this test needs a platform that allows symbolic links.
    QVERIFY(QFile::link(QStringLiteral("/etc"), home.filePath(QStringLiteral("data/link"))));
    // Only this one file is registered as picked; the check below proves the permission does not
    // extend to its folder.
    ImageSourcePolicy::allowPickedFile(QUrl::fromLocalFile(home.filePath(QStringLiteral("picked.png"))));
    // Another file in the same folder was not picked.
    QVERIFY(!ImageSourcePolicy::isAllowed(QUrl::fromLocalFile(home.filePath(QStringLiteral("other.png")))));

    // replace changes the fetched copy in place, then the URL is parsed from the result.
    const QUrl url(address.replace(QStringLiteral("HOME"), home.path()));
    QCOMPARE(ImageSourcePolicy::isAllowed(url), allowed);
    // allowed() returns the URL unchanged when it passes and an empty QUrl when it does not.
    QCOMPARE(ImageSourcePolicy::allowed(url), allowed ? url : QUrl());
}

// Runs with a core application and no window system.
QTEST_GUILESS_MAIN(TestSymbolImages)
#include "tst_symbolimages.moc"
