#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "support/TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

// BoundLoader makes the inline components of a file whose components are bound, which Qt 6.4's
// own Loader refuses to make, and otherwise acts as a Loader: the item sees the ids of the file
// it was declared in, is sized to the loader (already when it completes), and is made anew or
// dropped as the loader changes. BoundListView and BoundGridView show such a file's header and
// footer, which Qt 6.4's views refuse to make.
class TestBoundLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void makesTheItemOfABoundComponent();
    void remakesTheItemWhenTheComponentOrActivityChanges();
    void sizesLikeALoader_data();
    void sizesLikeALoader();
    void viewsShowTheHeaderAndFooterOfABoundFile_data();
    void viewsShowTheHeaderAndFooterOfABoundFile();

private:
    // Creates |body|, placed inside a 200 × 100 root item with the id "root" in a file with bound
    // components.
    std::unique_ptr<QQuickItem> create(const QByteArray &body);

    std::unique_ptr<TestHome> m_home;
    // The application's services, on the home; the engine that shows them goes first.
    std::unique_ptr<AppServices> m_services;
    QQmlEngine m_engine;
};

void TestBoundLoader::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    m_services = std::make_unique<AppServices>();
    LyraboxApp::prepareEngine(m_engine);
}

std::unique_ptr<QQuickItem> TestBoundLoader::create(const QByteArray &body)
{
    QQmlComponent component(&m_engine);
    component.setData("pragma ComponentBehavior: Bound\nimport QtQuick\nimport Lyrabox\n"
                      "Item {\n id: root\n width: 200\n height: 100\n property int value: 7\n"
                          + body + "\n}\n",
                      QUrl(u"qrc:/test/BoundProbe.qml"_s));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root)
        qWarning() << component.errors();
    return root;
}

static QQuickItem *loadedItem(QQuickItem *root)
{
    auto *loader = root->findChild<QQuickItem *>(u"loader"_s);
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}

void TestBoundLoader::makesTheItemOfABoundComponent()
{
    const auto root = create(R"(
        BoundLoader {
            objectName: "loader"
            anchors.fill: parent
            sourceComponent: Item {
                property int seen: root.value
                property real widthAtStart: -1
                Component.onCompleted: widthAtStart = width
            }
        })");
    QVERIFY(root);
    QQuickItem *item = loadedItem(root.get());
    QVERIFY(item);
    QCOMPARE(item->parentItem(), root->findChild<QQuickItem *>(u"loader"_s));
    QCOMPARE(item->property("seen").toInt(), 7);
    QCOMPARE(item->property("widthAtStart").toReal(), 200.0);
    root->setProperty("value", 9);
    QCOMPARE(item->property("seen").toInt(), 9);
}

void TestBoundLoader::remakesTheItemWhenTheComponentOrActivityChanges()
{
    const auto root = create(R"(
        property bool second: false
        property bool shown: true
        BoundLoader {
            objectName: "loader"
            anchors.fill: parent
            active: root.shown
            sourceComponent: root.second ? secondPage : firstPage
        }
        Component { id: firstPage; Item { objectName: "first" } }
        Component { id: secondPage; Item { objectName: "second" } })");
    QVERIFY(root);
    QPointer<QQuickItem> first = loadedItem(root.get());
    QVERIFY(first);
    QCOMPARE(first->objectName(), u"first"_s);

    root->setProperty("second", true);
    QPointer<QQuickItem> second = loadedItem(root.get());
    QVERIFY(second);
    QCOMPARE(second->objectName(), u"second"_s);
    // The old item leaves the scene at once and is deleted once control returns to the loop.
    QVERIFY(first && !first->parentItem() && !first->isVisible());
    QTRY_VERIFY(!first);

    root->setProperty("shown", false);
    QCOMPARE(loadedItem(root.get()), nullptr);
    QTRY_VERIFY(!second);
    root->setProperty("shown", true);
    QVERIFY(loadedItem(root.get()));
    QCOMPARE(loadedItem(root.get())->objectName(), u"second"_s);
}

void TestBoundLoader::sizesLikeALoader_data()
{
    QTest::addColumn<QByteArray>("placement");
    QTest::addColumn<QSizeF>("loaderSize");
    QTest::addColumn<QSizeF>("loaderImplicitSize");
    QTest::addColumn<QSizeF>("itemSize");

    // The item's own height differs from its implicit height, so each row shows which one counts.
    QTest::addRow("filling its parent: the item fills it")
        << QByteArray("anchors.fill: parent") << QSizeF(200, 100) << QSizeF(30, 40) << QSizeF(200, 100);
    QTest::addRow("a header given a width: the item keeps its height")
        << QByteArray("width: 120\nfollowsItemHeight: true") << QSizeF(120, 32) << QSizeF(30, 32)
        << QSizeF(120, 32);
    QTest::addRow("placed without a size: it takes the item's size")
        << QByteArray("followsItemWidth: true\nfollowsItemHeight: true") << QSizeF(30, 32)
        << QSizeF(30, 32) << QSizeF(30, 32);
}

void TestBoundLoader::sizesLikeALoader()
{
    QFETCH(QByteArray, placement);
    QFETCH(QSizeF, loaderSize);
    QFETCH(QSizeF, loaderImplicitSize);
    QFETCH(QSizeF, itemSize);

    const auto root = create("BoundLoader {\nobjectName: \"loader\"\n" + placement
                             + "\nsourceComponent: Item { implicitWidth: 30; implicitHeight: 40; height: 32 }\n}");
    QVERIFY(root);
    const auto *loader = root->findChild<QQuickItem *>(u"loader"_s);
    QQuickItem *item = loadedItem(root.get());
    QVERIFY(item);
    QCOMPARE(loader->size(), loaderSize);
    QCOMPARE(QSizeF(loader->implicitWidth(), loader->implicitHeight()), loaderImplicitSize);
    QCOMPARE(item->size(), itemSize);
}

void TestBoundLoader::viewsShowTheHeaderAndFooterOfABoundFile_data()
{
    QTest::addColumn<QByteArray>("view");
    QTest::addRow("list") << QByteArray("BoundListView");
    QTest::addRow("grid") << QByteArray("BoundGridView");
}

void TestBoundLoader::viewsShowTheHeaderAndFooterOfABoundFile()
{
    QFETCH(QByteArray, view);

    const auto root = create(view + R"( {
            objectName: "view"
            anchors.fill: parent
            model: 2
            delegate: Item { width: 50; height: 10 }
            headerContent: Item { objectName: "header"; width: root.width; height: root.value }
            footerContent: Item { objectName: "footer"; width: 30; height: 20 }
        })");
    QVERIFY(root);
    auto *header = root->findChild<QQuickItem *>(u"header"_s);
    auto *footer = root->findChild<QQuickItem *>(u"footer"_s);
    QVERIFY(header);
    QVERIFY(footer);
    QCOMPARE(header->size(), QSizeF(200, 7));
    QCOMPARE(footer->size(), QSizeF(30, 20));
    // Each part is as large as what it shows, and the rows follow the header.
    auto *list = root->findChild<QQuickItem *>(u"view"_s);
    auto *headerItem = list->property("headerItem").value<QQuickItem *>();
    QVERIFY(headerItem);
    QCOMPARE(headerItem->size(), QSizeF(200, 7));
    root->setProperty("value", 12);
    QCOMPARE(header->height(), 12.0);
    QCOMPARE(headerItem->height(), 12.0);
}

QTEST_MAIN(TestBoundLoader)
#include "tst_boundloader.moc"
