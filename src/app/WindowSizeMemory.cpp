#include "app/WindowSizeMemory.h"

#include "platform/DefaultsStore.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int settleMs = 400;

} // namespace

WindowSizeMemory::WindowSizeMemory(QWindow &window, DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_defaults(defaults)
{
    window.setGeometry(placement().opening(initialSize()));
    // The desktop tells the size of its frame only once the window is shown, and a screen's
    // available area changes with its panels: the window is fitted again then.
    window.installEventFilter(this);
    connect(&window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &WindowSizeMemory::keepOnScreen,
                    Qt::UniqueConnection);
        keepOnScreen();
    });
    if (QScreen *screen = window.screen())
        connect(screen, &QScreen::availableGeometryChanged, this, &WindowSizeMemory::keepOnScreen,
                Qt::UniqueConnection);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowSizeMemory::save);
    // Every step of a drag resizes the window: the store (written to disk on each change) waits
    // until the size settles.
    connect(&window, &QWindow::widthChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&window, &QWindow::heightChanged, &m_settle, qOverload<>(&QTimer::start));
}

QSize WindowSizeMemory::initialSize() const
{
    const QSize stored(int(m_defaults.integerValue(widthKey).value_or(0)),
                       int(m_defaults.integerValue(heightKey).value_or(0)));
    if (stored.width() <= 0 || stored.height() <= 0)
        return defaultSize.expandedTo(m_window.minimumSize());
    return stored.expandedTo(m_window.minimumSize());
}

WindowPlacement WindowSizeMemory::placement() const
{
    const QScreen *screen = m_window.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), defaultSize);
    return WindowPlacement(available, m_window.frameMargins(), m_window.minimumSize());
}

void WindowSizeMemory::keepOnScreen()
{
    if (m_window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect kept = placement().kept(m_window.geometry());
    if (kept != m_window.geometry())
        m_window.setGeometry(kept);
}

bool WindowSizeMemory::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first showing: a window the user moved partly off the screen later stays there.
    if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed()) {
        m_window.removeEventFilter(this);
        keepOnScreen();
    }
    return QObject::eventFilter(watched, event);
}

void WindowSizeMemory::save()
{
    const Qt::WindowStates states = m_window.windowStates();
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QSize size = m_window.size();
    if (size.isEmpty())
        return;
    if (m_defaults.integerValue(widthKey) != size.width())
        m_defaults.setValue(widthKey, size.width());
    if (m_defaults.integerValue(heightKey) != size.height())
        m_defaults.setValue(heightKey, size.height());
}
