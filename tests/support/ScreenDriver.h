#pragma once

#include "services/theme/ThemeType.h"

#include <QPointF>
#include <QString>
#include <Qt>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QObject;
class QQuickItem;
class QQuickWindow;

// Drives a window's screens the way a user does, for screen tests: finds items and pop-ups by
// object name, clicks them with the real mouse once they have stopped moving, answers the
// desktop's file dialogs at their boundary and keeps screenshots. The checks inside fail the
// running test (QTest), so call them as QVERIFY(driver.click(…)).
class ScreenDriver
{
public:
    explicit ScreenDriver(QQuickWindow *window) : m_window(window) {}

    // The visible item of that name anywhere in the window, else a hidden one, else none.
    QQuickItem *item(const QString &objectName) const;
    bool shown(const QString &objectName) const;
    // The object of that name (pop-ups and dialogs are no items), the visible one first.
    QObject *object(const QString &objectName) const;
    // A pop-up (sheet, alert, dialog) of that name is on screen.
    bool popupOpen(const QString &objectName) const;
    // Waits for the item to be shown, scrolls it into its list's view, waits for it to settle and
    // clicks its centre; false, with the reason printed, when it never was or a pointer cannot
    // press it there (see PointerReach).
    bool click(const QString &objectName, Qt::MouseButton button = Qt::LeftButton);
    bool click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton);
    // The same at a point of the target, in its own coordinates.
    bool click(QQuickItem *target, QPointF at, Qt::MouseButton button = Qt::LeftButton);
    // A drag, as click() finds and checks its start: presses at that point of the target, then
    // moveTo() and release() go on with the pressed button.
    bool press(QQuickItem *target, QPointF at);
    // Moves the pressed pointer to that point of the target in steps, a hand's pace apart (a few
    // milliseconds) unless a slower one is given.
    void moveTo(const QQuickItem *target, QPointF at, int steps = 8, int millisecondsPerStep = 10);
    void release();
    // Moves the pointer, no button held, onto the centre of the target, as click() finds and
    // checks it; false when a pointer cannot reach it there.
    bool hover(QQuickItem *target);
    // Turns the wheel by whole notches (positive away from the user, which scrolls up) with the
    // pointer over the centre of the target, as click() finds and checks it; false when a pointer
    // cannot reach it there.
    bool wheel(QQuickItem *target, int notches);
    // Waits until the item has stayed in one place, its centre inside the window (pop-ups spring
    // in, sheets and pages slide in); false when it never did.
    bool waitUntilStill(QQuickItem *target) const;
    // The field has the keyboard focus (click it first), then the text arrives as the desktop's
    // input method commits it, Chinese included; false when the field never took the focus.
    bool commitText(const QString &field, const QString &text);
    // The desktop's dialog of that name is open: sets the choice and accepts, as the user would;
    // false when the dialog never showed, did not take the choice or did not go away.
    bool answerDialog(const QString &objectName, const char *property, const QVariant &value);
    // A screen laid over the window (z 10, its size) the way its opener shows it, made in the
    // window's engine from this QML text, which may use QtQuick, its controls and Lyrabox; owned by
    // the window's content. None, with the errors printed, when the text does not make an item.
    QQuickItem *overlay(const QByteArray &qml, const QVariantMap &properties = {}) const;
    // Makes the theme type current, as the appearance screen does. A new type builds the tab
    // container afresh at once; returns when the old one is gone (no lookup finds its items) and the
    // new one is shown.
    bool switchTheme(ThemeType::Value theme);
    // Types into the focused field one key press per character, each carrying its text, as an
    // input method hands over Chinese.
    void typeKeys(const QString &text);
    // With the drop-down list of the box open, moves its highlight to the entry at index with the
    // arrow keys and takes it with Return; whether the box then shows that entry.
    bool chooseWithKeys(const QString &box, int index);
    // The window as it is now, after a pause for the last animation (in ms), saved as
    // <name>.png in the screenshots' folder. No check may ride on the picture: the pause only
    // lets it show the screen at rest.
    bool screenshot(const QString &name, int pause = 150) const;
    // Where the screen tests keep their screenshots: tests/screens in the build tree.
    static QString screensDirectory();

private:
    // Scrolls the target into view and waits for it to settle where a pointer reaches at (its
    // centre where none is given); false, with the reason printed, when it never did.
    bool aimAt(QQuickItem *target, std::optional<QPointF> at, Qt::MouseButton button);
    bool clickAt(QQuickItem *target, std::optional<QPointF> at, Qt::MouseButton button);

    QQuickWindow *m_window;
    QPointF m_pointer;
};
