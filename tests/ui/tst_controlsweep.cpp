#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "support/ControlSweep.h"
#include "support/TestHome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

// What the pointer sweep of the screen tests counts as a control and finds out of reach, on small
// scenes of the application's own components: a list row that is dragged and tapped only through
// its own swipe area is a control, and one that something else covers is a fault.
class TestControlSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void swipeRowIsAControl_data();
    void swipeRowIsAControl();

private:
    std::unique_ptr<TestHome> m_home;
    // The application's services, on the home; the engine that shows them goes first.
    std::unique_ptr<AppServices> m_services;
    QQmlEngine m_engine;
};

void TestControlSweep::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    m_services = std::make_unique<AppServices>();
    LyraboxApp::prepareEngine(m_engine);
}

void TestControlSweep::swipeRowIsAControl_data()
{
    QTest::addColumn<bool>("covered");
    QTest::addRow("in the open") << false;
    QTest::addRow("under a pane that keeps presses") << true;
}

// The row's content is a plain picture that takes no press: the row's swipe area takes them all.
void TestControlSweep::swipeRowIsAControl()
{
    QFETCH(bool, covered);
    QQuickWindow window;
    window.resize(400, 200);
    QQmlComponent component(&m_engine);
    component.setData(R"(
        import QtQuick
        import Lyrabox

        Item {
            width: 400
            height: 200
            property alias covered: cover.visible

            SwipeActionRow {
                objectName: "sweptRow"
                y: 20
                width: 400
                height: 60

                Rectangle {
                    anchors.fill: parent
                    color: "gray"
                }
            }
            MouseArea {
                id: cover
                x: 100
                width: 300
                height: 200
            }
        }
    )",
                      QUrl(u"qrc:/test/SweptRow.qml"_s));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{u"covered"_s, covered}}));
    auto *scene = qobject_cast<QQuickItem *>(root.get());
    QVERIFY2(scene, qPrintable(component.errorString()));
    scene->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ControlSweep sweep;
    sweep.look({scene});
    QCOMPARE(sweep.checked(), 1);
    const QStringList faults = sweep.faults();
    if (!covered) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        return;
    }
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.constFirst().contains(u"sweptRow"_s) && faults.constFirst().contains(u"under"_s),
             qPrintable(faults.constFirst()));
}

QTEST_MAIN(TestControlSweep)
#include "tst_controlsweep.moc"
