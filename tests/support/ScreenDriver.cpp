#include "ScreenDriver.h"

#include "PointerReach.h"
#include "QuickItemSearch.h"
#include "TestPaths.h"
#include "services/theme/ThemeManager.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

QQuickItem *ScreenDriver::item(const QString &objectName) const
{
    return QuickItemSearch::find(m_window->contentItem(), objectName);
}

bool ScreenDriver::shown(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    return found && found->isVisible();
}

QObject *ScreenDriver::object(const QString &objectName) const
{
    return QuickItemSearch::findObject(m_window->contentItem(), objectName);
}

bool ScreenDriver::popupOpen(const QString &objectName) const
{
    const QObject *popup = object(objectName);
    return popup && popup->property("visible").toBool();
}

// Scrolls every list or scroll view the item lies in until the item is in view, as a user's wheel
// would.
static void reveal(QQuickItem *target)
{
    for (QQuickItem *up = target->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const qreal height = up->height();
        const qreal contentHeight = up->property("contentHeight").toReal();
        QQuickItem *content = up->property("contentItem").value<QQuickItem *>();
        if (!content || contentHeight <= height)
            continue;
        const qreal top = target->mapToItem(content, QPointF()).y();
        const qreal contentY = up->property("contentY").toReal();
        // A list's header lies above its first row, where originY is negative.
        const qreal origin = up->property("originY").toReal();
        if (top < contentY || top + target->height() > contentY + height)
            up->setProperty("contentY", std::clamp<qreal>(top - height / 3, origin, origin + contentHeight - height));
    }
}

bool ScreenDriver::click(const QString &objectName, Qt::MouseButton button)
{
    QQuickItem *target = nullptr;
    if (!QTest::qWaitFor([&] { return (target = item(objectName)) && target->isVisible(); }))
        return false;
    return click(target, button);
}

static QPointF centreOf(const QQuickItem *target)
{
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
}

bool ScreenDriver::click(QQuickItem *target, Qt::MouseButton button)
{
    return clickAt(target, std::nullopt, button);
}

bool ScreenDriver::click(QQuickItem *target, QPointF at, Qt::MouseButton button)
{
    return clickAt(target, at, button);
}

bool ScreenDriver::clickAt(QQuickItem *target, std::optional<QPointF> at, Qt::MouseButton button)
{
    if (!aimAt(target, at, button))
        return false;
    QTest::mouseMove(m_window, m_pointer.toPoint());
    // Pacing a real mouse: it rests over the target (hover) a moment before it presses.
    QTest::qWait(30);
    QTest::mouseClick(m_window, button, {}, m_pointer.toPoint());
    return true;
}

bool ScreenDriver::press(QQuickItem *target, QPointF at)
{
    if (!aimAt(target, at, Qt::LeftButton))
        return false;
    QTest::mouseMove(m_window, m_pointer.toPoint());
    // Pacing a real mouse, as a click is: it rests over the target before it presses.
    QTest::qWait(30);
    QTest::mousePress(m_window, Qt::LeftButton, {}, m_pointer.toPoint());
    return true;
}

void ScreenDriver::moveTo(const QQuickItem *target, QPointF at, int steps, int millisecondsPerStep)
{
    const QPointF from = m_pointer;
    const QPointF to = target->mapToScene(at);
    for (int step = 1; step <= steps; ++step) {
        m_pointer = from + (to - from) * step / steps;
        // The events' time stamps alone would not let the window's timers run between the steps.
        QTest::qWait(millisecondsPerStep);
        QTest::mouseMove(m_window, m_pointer.toPoint(), millisecondsPerStep);
    }
}

void ScreenDriver::release()
{
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_pointer.toPoint());
}

bool ScreenDriver::hover(QQuickItem *target)
{
    if (!aimAt(target, std::nullopt, Qt::LeftButton))
        return false;
    QTest::mouseMove(m_window, m_pointer.toPoint());
    return true;
}

bool ScreenDriver::wheel(QQuickItem *target, int notches)
{
    if (!hover(target))
        return false;
    // Pacing a real hand: the pointer rests a moment before the wheel turns.
    QTest::qWait(30);
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent turn(m_pointer, m_window->mapToGlobal(m_pointer.toPoint()), QPoint(),
                         QPoint(0, notches > 0 ? QWheelEvent::DefaultDeltasPerStep : -QWheelEvent::DefaultDeltasPerStep),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &turn);
    }
    return true;
}

bool ScreenDriver::aimAt(QQuickItem *target, std::optional<QPointF> at, Qt::MouseButton button)
{
    if (!target) {
        qWarning("no item to press");
        return false;
    }
    reveal(target);
    if (!waitUntilStill(target)) {
        qWarning("%s never came to rest in the window", qPrintable(PointerReach::describe(target)));
        return false;
    }
    // The centre of the item as it came to rest.
    const QPointF point = at.value_or(QPointF(target->width() / 2, target->height() / 2));
    // What covers it may still be going away (a closing menu fades out).
    QString obstacle;
    if (!QTest::qWaitFor([&] { return (obstacle = PointerReach::obstacle(target, point, button)).isEmpty(); }, 2000)) {
        qWarning("a pointer cannot press %s at (%g, %g): %s", qPrintable(PointerReach::describe(target)), point.x(),
                 point.y(), qPrintable(obstacle));
        return false;
    }
    m_pointer = target->mapToScene(point);
    return true;
}

// A stack view takes no clicks while it slides a page in or out; on a loaded machine a slide can
// stand on one frame longer than the looks below are apart, and so pass for rest.
static bool insideSlidingStack(const QQuickItem *target)
{
    for (const QQuickItem *up = target->parentItem(); up; up = up->parentItem())
        if (up->inherits("QQuickStackView") && up->property("busy").toBool())
            return true;
    return false;
}

bool ScreenDriver::waitUntilStill(QQuickItem *target) const
{
    // Pacing a real mouse, which aims at where the target came to rest: looks a frame apart or
    // less would see an animation's first frames as rest.
    constexpr int lookInterval = 50;
    if (!target)
        return false;
    QDeadlineTimer deadline(5000);
    for (QPointF previous = centreOf(target); !deadline.hasExpired();) {
        QTest::qWait(lookInterval);
        const QPointF now = centreOf(target);
        if (now == previous && target->width() > 0 && QRectF(QPointF(), m_window->size()).contains(now)
            && !insideSlidingStack(target))
            return true;
        previous = now;
    }
    return false;
}

bool ScreenDriver::switchTheme(ThemeType::Value theme)
{
    ThemeManager::shared().setCurrentThemeType(theme);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QTest::qWaitFor([&] { return shown(QStringLiteral("contentView")); });
}

bool ScreenDriver::commitText(const QString &field, const QString &text)
{
    QQuickItem *input = nullptr;
    if (!QTest::qWaitFor([&] { return (input = item(field)) && input->hasActiveFocus(); }))
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QGuiApplication::sendEvent(input, &commit);
    return true;
}

bool ScreenDriver::answerDialog(const QString &objectName, const char *property, const QVariant &value)
{
    QPointer<QObject> dialog;
    if (!QTest::qWaitFor([&] { return (dialog = object(objectName)) && dialog->property("visible").toBool(); }))
        return false;
    if (!dialog->setProperty(property, value) || dialog->property(property) != value)
        return false;
    // The answer the desktop's dialog gives when the user confirms: it goes away, then says
    // accepted with the choice in place. (Its accept() would take the choice from the widget
    // dialog's own list and name field instead.)
    if (!QMetaObject::invokeMethod(dialog, "close") || !QMetaObject::invokeMethod(dialog, "accepted"))
        return false;
    // Each opening makes a new picker, which is gone once it has answered.
    return QTest::qWaitFor([&] { return dialog.isNull(); });
}

void ScreenDriver::typeKeys(const QString &text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QGuiApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QGuiApplication::sendEvent(m_window, &release);
    }
}

bool ScreenDriver::chooseWithKeys(const QString &box, int index)
{
    QQuickItem *combo = item(box);
    if (!combo)
        return false;
    const int from = combo->property("highlightedIndex").toInt();
    for (int step = from; step < index; ++step)
        QTest::keyClick(m_window, Qt::Key_Down);
    for (int step = from; step > index; --step)
        QTest::keyClick(m_window, Qt::Key_Up);
    QTest::keyClick(m_window, Qt::Key_Return);
    return QTest::qWaitFor([combo, index] { return combo->property("currentIndex").toInt() == index; });
}

QQuickItem *ScreenDriver::overlay(const QByteArray &qml, const QVariantMap &properties) const
{
    QQmlComponent component(qmlEngine(m_window->contentItem()));
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Lyrabox\n" + qml,
                      QUrl(QStringLiteral("qrc:/screenTestOverlay.qml")));
    auto *made = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    if (!made) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    made->setParent(m_window->contentItem());
    made->setParentItem(m_window->contentItem());
    made->setZ(10);
    made->setSize(m_window->contentItem()->size());
    return made;
}

bool ScreenDriver::screenshot(const QString &name, int pause) const
{
    // A picture to look at, not a check: the screen is given a moment to come to rest.
    QTest::qWait(pause);
    const QImage shot = m_window->grabWindow();
    const QString directory = screensDirectory();
    return !shot.isNull() && QDir().mkpath(directory) && shot.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

QString ScreenDriver::screensDirectory()
{
    return TestPaths::build(QStringLiteral("screens"));
}
