#include "viewmodels/common/ToastCenter.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// The toast goes away by itself after its showing time, counted from when it is on screen; a new
// message replaces the shown one and starts the showing time again.
class TestToastCenter : public QObject
{
    Q_OBJECT

private slots:
    void showsThenGoesAway();
};

void TestToastCenter::showsThenGoesAway()
{
    ToastCenter toasts(200ms);
    QSignalSpy shown(&toasts, &ToastCenter::isShownChanged);
    toasts.show(QStringLiteral("已喜欢"));
    QVERIFY(toasts.isShown());
    QCOMPARE(toasts.message(), QStringLiteral("已喜欢"));
    toasts.presented();
    toasts.show(QStringLiteral("已添加到「周末」"));
    QCOMPARE(toasts.message(), QStringLiteral("已添加到「周末」"));
    QVERIFY(shown.wait(5000));
    QTRY_VERIFY(!toasts.isShown());
    QCOMPARE(shown.count(), 3);
}

QTEST_GUILESS_MAIN(TestToastCenter)
#include "tst_toastcenter.moc"
