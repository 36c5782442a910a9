/*
 * Drives the themed Lyrabox components in a real window the way a person would (taps, typing,
 * drags) and checks the signals they emit and the properties they leave alone. initTestCase must
 * run first: it builds the test home, the services and the shared engine that every snippet is
 * compiled with. Each test hands a QML snippet to show(), which deletes the previous root and
 * window before creating new ones, so only one probe is alive at a time. Data functions feed table
 * rows, and each row gets a freshly shown component, while ThemeManager and DefaultsStore state
 * carries over between rows.
 */
#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "platform/DefaultsStore.h"
#include "services/theme/ThemeManager.h"
#include "support/TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Links in the statically built Lyrabox QML module so that the "import Lyrabox" line show()
// prepends resolves.
Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// What the themed components report when a person uses them: each one only asks, through its
// signals, and the owner decides.
class TestComponentInteraction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void segmentedPickerAsksOnEveryTap();
    void searchBarEditsAndClears();
    void progressBarSeeksWhereTouched_data();
    void progressBarSeeksWhereTouched();
    void heartBouncesOnlyWhenSwitchedOn_data();
    void heartBouncesOnlyWhenSwitchedOn();
    void decorationsOnlyInTheCartoonTheme_data();
    void decorationsOnlyInTheCartoonTheme();
    void themePickerSwitchesTheApplication_data();
    void themePickerSwitchesTheApplication();
    void equalizerStatusRowAsksForTheEqualizer_data();
    void equalizerStatusRowAsksForTheEqualizer();
    void songRowsShowTitlesAsWritten_data();
    void songRowsShowTitlesAsWritten();
    void levelBarsLetGoQuietly();

private:
    // Shows |qml| (one root item of 400 × 200 points, importing QtQuick and Lyrabox) in a window.
    QQuickItem *show(const QByteArray &qml);

    std::unique_ptr<TestHome> m_home;
    // The application's services, on the home; the engine that shows them goes first.
    std::unique_ptr<AppServices> m_services;
    QQmlEngine m_engine;
    // Declared after the engine, so members are destroyed in reverse: the root item first, then
    // its window, and only then the engine that created the item.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
};

void TestComponentInteraction::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    // Set before AppServices is constructed, so the variable is already in the environment while
    // the services start.
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    m_services = std::make_unique<AppServices>();
    // Every snippet in this file is compiled by this one engine, so it must be prepared before the
    // first show().
    LyraboxApp::prepareEngine(m_engine);
}

QQuickItem *TestComponentInteraction::show(const QByteArray &qml)
{
    // The old root goes while its window still exists; the old window is destroyed when m_window
    // is replaced on the next line.
    m_root.reset();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(400, 200);
    QQmlComponent component(&m_engine);
    // The two imports are prepended to every snippet, and the qrc URL serves as the snippet's base
    // address and the file name in its error messages.
    component.setData("import QtQuick\nimport Lyrabox\n" + qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
    m_root.reset(component.create());
    auto *item = qobject_cast<QQuickItem *>(m_root.get());
    // On a compile or create error the messages are logged and null comes back, which the caller's
    // QVERIFY turns into a failure.
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    m_window->show();
    // Returning null here keeps the tests from clicking into a window that never appeared.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return item;
}

void TestComponentInteraction::segmentedPickerAsksOnEveryTap()
{
    QQuickItem *picker = show(R"(
        ThemedSegmentedPicker {
            width: 300
            options: ["歌曲", "专辑", "艺术家"]
            selection: "歌曲"
        }
    )");
    QVERIFY(picker);
    // String-based SIGNAL is used because the signal is declared in QML and has no C++ member to
    // point at.
    QSignalSpy asked(picker, SIGNAL(selectionRequested(QVariant)));
    // Three segments share the 292 points inside the 4-point padding.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(4 + 292 * 5 / 6, 20));
    // Worked numbers: 292 * 5 / 6 is 243 in integer arithmetic, so the first tap lands at x 247,
    // inside the third segment (about 198 to 296); 292 / 6 is 48, so this tap lands at x 52,
    // inside the first.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(4 + 292 / 6, 20));
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("艺术家"));
    // The selected segment is asked for again: the owner writes the same value once more.
    QCOMPARE(asked.at(1).at(0).toString(), QStringLiteral("歌曲"));
    // Nothing in the snippet handles the request, so selection keeps its initial value even though
    // the third segment was tapped first.
    QCOMPARE(picker->property("selection").toString(), QStringLiteral("歌曲"));
}

void TestComponentInteraction::searchBarEditsAndClears()
{
    QQuickItem *bar = show(R"(
        ThemedSearchBar {
            id: bar
            width: 300
            placeholder: "搜索音乐"
            onQueryEdited: query => bar.text = query
        }
    )");
    QVERIFY(bar);
    QSignalSpy edited(bar, SIGNAL(queryEdited(QString)));
    // The tap focuses the field; the -1 delay on the key clicks below means the test framework's
    // default delay.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(150, 20));
    QTest::keyClick(m_window.get(), Qt::Key_A, {}, -1);
    QTest::keyClick(m_window.get(), Qt::Key_B, {}, -1);
    // One emission per key, and the snippet's handler writes each query back into text, which is
    // why text reads "ab".
    QCOMPARE(edited.count(), 2);
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("ab"));
    QCOMPARE(bar->property("text").toString(), QStringLiteral("ab"));

    auto *clear = bar->findChild<QQuickItem *>(QStringLiteral("clearButton"));
    QVERIFY(clear && clear->isVisible());
    // It takes its place at the trailing end with the next layout pass.
    const auto centreOf = [clear] { return clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)); };
    // Waits until the button's centre lies in the right half of the bar before tapping it.
    QTRY_VERIFY(centreOf().x() > bar->width() / 2);
    const QPointF centre = centreOf();
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    // The clear tap is the third emission and carries an empty query, which the handler again
    // writes back into text.
    QCOMPARE(edited.count(), 3);
    QCOMPARE(edited.last().at(0).toString(), QString());
    QCOMPARE(bar->property("text").toString(), QString());
}

void TestComponentInteraction::progressBarSeeksWhereTouched_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<double>("lastFraction");

    // The bar sits at x 0 and is 300 points wide, so a point maps to x / 300 clamped to 0 to 1:
    // 150 gives 0.5, 390 clamps to 1.0 and 0 gives 0.0.
    QTest::addRow("tap in the middle") << 150 << 150 << 0.5;
    QTest::addRow("drag past the right end") << 30 << 390 << 1.0;
    QTest::addRow("drag to the left edge") << 200 << 0 << 0.0;
}

void TestComponentInteraction::progressBarSeeksWhereTouched()
{
    QFETCH(int, pressX);
    QFETCH(int, releaseX);
    QFETCH(double, lastFraction);

    QQuickItem *bar = show(R"(
        ThemedProgressBar {
            width: 300
            progress: 0.25
        }
    )");
    QVERIFY(bar);
    QSignalSpy requested(bar, SIGNAL(progressRequested(double)));
    QSignalSpy editing(bar, SIGNAL(editingChanged(bool)));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(pressX, 10));
    QTest::mouseMove(m_window.get(), QPoint(releaseX, 10));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(releaseX, 10));

    QVERIFY(!requested.isEmpty());
    // The first request comes from the press itself, for example 30 / 300 = 0.1 or 200 / 300 ≈
    // 0.667.
    QCOMPARE(requested.first().at(0).toDouble(), qBound(0.0, pressX / 300.0, 1.0));
    QCOMPARE(requested.last().at(0).toDouble(), lastFraction);
    // An owner that never sets isDragging hears "editing" for every change, then the end once.
    QCOMPARE(editing.count(), requested.count() + 1);
    QCOMPARE(editing.first().at(0).toBool(), true);
    QCOMPARE(editing.last().at(0).toBool(), false);
    // The bar only asks: the owner's value is untouched.
    QCOMPARE(bar->property("progress").toDouble(), 0.25);
}

void TestComponentInteraction::heartBouncesOnlyWhenSwitchedOn_data()
{
    QTest::addColumn<bool>("isFavorite");
    QTest::addRow("switching on bounces") << false;
    QTest::addRow("switching off does not") << true;
}

void TestComponentInteraction::heartBouncesOnlyWhenSwitchedOn()
{
    QFETCH(bool, isFavorite);
    QQuickItem *heart = show(QByteArrayLiteral("ThemedHeartButton { isFavorite: ")
                             + (isFavorite ? "true" : "false") + " }");
    QVERIFY(heart);
    QSignalSpy asked(heart, SIGNAL(favoriteToggleRequested()));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(18, 18));
    QCOMPARE(asked.count(), 1);
    // Read straight after the click: only switching on starts the bounce, then the test waits up
    // to 1000 ms for it to end.
    QCOMPARE(heart->property("isAnimating").toBool(), !isFavorite);
    QTRY_VERIFY_WITH_TIMEOUT(!heart->property("isAnimating").toBool(), 1000);
}

void TestComponentInteraction::decorationsOnlyInTheCartoonTheme_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("stickers");

    QTest::addRow("classic") << QByteArray("Classic") << 0;
    QTest::addRow("neumorphism") << QByteArray("Neumorphism") << 0;
    QTest::addRow("pink cartoon") << QByteArray("KawaiiPink") << 6;
}

void TestComponentInteraction::decorationsOnlyInTheCartoonTheme()
{
    QFETCH(QByteArray, type);
    QFETCH(int, stickers);
    // The type name is spliced in as a ThemeType enum member, for example ThemeType.KawaiiPink.
    QQuickItem *layer = show("KawaiiFloatingDecorations { width: 400; height: 200; count: 6; "
                             "theme: ThemeManager.themeFor(ThemeType." + type + ") }");
    QVERIFY(layer);
    int drawn = 0;
    // Instances of a QML-defined type carry a generated class name that begins with the type's
    // name, so the prefix counts the KawaiiSticker children.
    for (QQuickItem *child : layer->childItems())
        drawn += QByteArray(child->metaObject()->className()).startsWith("KawaiiSticker");
    QCOMPARE(drawn, stickers);
    // A disabled item takes no mouse input, so the layer never blocks the controls beneath it.
    QCOMPARE(layer->isEnabled(), false);
}

void TestComponentInteraction::themePickerSwitchesTheApplication_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("saved");

    // Rows run in this order, so each one changes the current theme and the last leaves the
    // application on classic.
    QTest::addRow("pink cartoon") << 2 << QStringLiteral("kawaiiPink");
    QTest::addRow("neumorphism") << 1 << QStringLiteral("neumorphism");
    QTest::addRow("back to classic") << 0 << QStringLiteral("classic");
}

void TestComponentInteraction::themePickerSwitchesTheApplication()
{
    QFETCH(int, segment);
    QFETCH(QString, saved);

    QQuickItem *view = show("ThemePickerView { width: 360 }");
    QVERIFY(view);
    auto *segments = view->findChild<QQuickItem *>(QStringLiteral("themeSegments"));
    QVERIFY(segments);
    // The control starts on whatever theme the shared manager holds, which the previous row left
    // behind.
    QCOMPARE(segments->property("currentIndex").toInt(), ThemeManager::shared().currentThemeIndex());

    const qreal segmentWidth = segments->width() / 3;
    // The three segments are taken as equal thirds; for segment 2 on a width of w the tap lands at
    // w / 3 * 2.5.
    const QPointF centre = segments->mapToScene(QPointF(segmentWidth * (segment + 0.5), segments->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    QTRY_COMPARE(ThemeManager::shared().currentThemeIndex(), segment);
    // value_or turns a missing key into an empty string, so an unsaved choice fails the comparison
    // instead of aborting.
    QCOMPARE(DefaultsStore::shared().stringValue(QStringLiteral("selectedTheme")).value_or(QString()), saved);
    // The control shows the theme that is now current.
    QCOMPARE(segments->property("currentIndex").toInt(), segment);
}

void TestComponentInteraction::equalizerStatusRowAsksForTheEqualizer_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QStringList>("buttons"); // the buttons shown, leading first

    QTest::addRow("off") << false << false << QStringLiteral("均衡器已关闭")
                         << QStringList{QStringLiteral("eqStatusTurnOnButton"), QStringLiteral("eqStatusAdjustButton")};
    QTest::addRow("on and applied") << true << true << QStringLiteral("均衡器已启用")
                                    << QStringList{QStringLiteral("eqStatusAdjustButton")};
    QTest::addRow("on, engine not running") << true << false << QStringLiteral("均衡器已启用")
                                            << QStringList{QStringLiteral("eqStatusReplayButton")};
}

// Every button of the row only asks for the equalizer screen, whatever the state.
void TestComponentInteraction::equalizerStatusRowAsksForTheEqualizer()
{
    QFETCH(bool, enabled);
    QFETCH(bool, running);
    QFETCH(QString, statusText);
    QFETCH(QStringList, buttons);

    QQuickItem *row = show(QStringLiteral("EqualizerStatusRow { width: 400; isEnabled: %1; isEngineRunning: %2; "
                                          "presetName: \"流行\" }")
                               .arg(enabled ? "true" : "false", running ? "true" : "false")
                               .toUtf8());
    QVERIFY(row);
    QCOMPARE(row->findChild<QQuickItem *>(QStringLiteral("eqStatusText"))->property("text").toString(), statusText);
    // The preset name is shown only while the equalizer is enabled.
    QCOMPARE(row->findChild<QQuickItem *>(QStringLiteral("eqStatusPreset"))->isVisible(), enabled);
    for (const QString &name : {QStringLiteral("eqStatusTurnOnButton"), QStringLiteral("eqStatusAdjustButton"),
                                QStringLiteral("eqStatusReplayButton")}) {
        const auto *button = row->findChild<QQuickItem *>(name);
        // A button that does not exist counts the same as a hidden one.
        QCOMPARE(button && button->isVisible(), buttons.contains(name));
    }
    QSignalSpy asked(row, SIGNAL(adjustRequested()));
    for (const QString &name : buttons) {
        auto *button = row->findChild<QQuickItem *>(name);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }
    // Each listed button must emit adjustRequested exactly once, so the count equals the number of
    // buttons tapped.
    QCOMPARE(asked.count(), buttons.size());
    // Even the turn-on button only asks: isEnabled keeps the value it was given.
    QCOMPARE(row->property("isEnabled").toBool(), enabled);
}

void TestComponentInteraction::songRowsShowTitlesAsWritten_data()
{
    QTest::addColumn<QString>("row"); // shows probe.title as its title

    QTest::addRow("library") << QStringLiteral("SongRow { actions: SongRowActions {} songId: \"1\"; title: probe.title; "
                                               "subtitle: \"周杰伦 · 叶惠美\"; durationText: \"3:45\" }");
    QTest::addRow("imported") << QStringLiteral("ImportedSongRow { title: probe.title; detail: \"周杰伦\"; "
                                                "durationText: \"3:45\" }");
    QTest::addRow("playlist") << QStringLiteral("PlaylistSongRow { title: probe.title; detail: \"周杰伦\"; "
                                                "durationText: \"3:45\"; missing: false }");
    QTest::addRow("online") << QStringLiteral("ThemedOnlineSongRow { name: probe.title; artist: \"周杰伦\"; "
                                              "platformName: \"网易云\" }");
}

// A title is shown as it is written: one that looks like markup (a live recording tagged
// "<i>Live</i>") keeps its brackets instead of turning italic and losing them.
void TestComponentInteraction::songRowsShowTitlesAsWritten()
{
    QFETCH(QString, row);

    // chopped(1) drops the row's closing brace and "; width: 400 }" closes it again, so every row
    // type gets the same width without repeating it in the table.
    QQuickItem *probe = show(QStringLiteral("Item { id: probe; width: 400; height: 200; "
                                            "readonly property string title: \"晴天 <i>Live</i>\"; "
                                            "Text { objectName: \"asWritten\"; text: probe.title; "
                                            "textFormat: Text.PlainText; font.pixelSize: 17 } "
                                            "%1 }")
                                 .arg(row.chopped(1) + QStringLiteral("; width: 400 }"))
                                 .toUtf8());
    QVERIFY(probe);
    const auto *asWritten = probe->findChild<QQuickItem *>(QStringLiteral("asWritten"));
    const auto *title = probe->findChild<QQuickItem *>(QStringLiteral("songRowTitle"));
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), asWritten->property("text").toString());
    // Equal content widths show the row laid out the same text as the plain-text reference,
    // brackets included.
    QCOMPARE(title->property("contentWidth").toReal(), asWritten->property("contentWidth").toReal());
}

// The level bars over the playing song's artwork are let go one by one when their row goes (a
// library that changed under a playing song): a bar out of its row says nothing.
void TestComponentInteraction::levelBarsLetGoQuietly()
{
    // Any TypeError, or any warning naming the overlay, from here on fails this test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|RhythmBarsOverlay")));
    QQuickItem *overlay = show("RhythmBarsOverlay { width: 50; height: 50; isAnimating: true; levels: [0.5, 0.5, 0.9, 0.9, 0.2, 0.2, 0.7, 0.7] }");
    QVERIFY(overlay);
    QList<QQuickItem *> bars;
    // The bars are the children of the overlay's Row; they are collected directly so they can be
    // detached one by one.
    for (QQuickItem *child : overlay->childItems()) {
        if (child->inherits("QQuickRow"))
            bars = child->childItems();
    }
    // The snippet supplies eight levels; at least four bars must exist for the detaching below to
    // mean anything.
    QVERIFY(bars.size() >= 4);
    for (QQuickItem *bar : bars)
        bar->setParentItem(nullptr);
    // Lets pending work run while every bar has no parent; a warning printed by a bar at this
    // point fails the test through the filter above.
    QCoreApplication::processEvents();
    for (QQuickItem *bar : bars)
        bar->setParentItem(overlay);
}

QTEST_MAIN(TestComponentInteraction)
#include "tst_componentinteraction.moc"
