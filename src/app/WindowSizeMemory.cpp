#include "app/WindowSizeMemory.h"

#include "platform/DefaultsStore.h"

#include <QWindow>

namespace {

constexpr int settleMs = 400;

} // namespace

WindowSizeMemory::WindowSizeMemory(QWindow &window, DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_defaults(defaults)
{
    window.resize(initialSize());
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
