#pragma once

#include <QString>
#include <Qt>
#include <QUrl>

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
    // clicks its centre; false when it never was.
    bool click(const QString &objectName, Qt::MouseButton button = Qt::LeftButton);
    // The desktop's dialog of that name is open: sets the choice and accepts, as the user would;
    // false when the dialog never showed or did not go away.
    bool answerDialog(const QString &objectName, const char *property, const QVariant &value);
    // The window as it is now, saved as <directory>/<name>.png.
    bool screenshot(const QString &directory, const QString &name) const;

private:
    QQuickWindow *m_window;
};
