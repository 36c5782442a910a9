/*
 * Runs the toast through two states, shown and presented. show() sets the message and shows it,
 * and QML calls presented() once the toast is fully visible, which starts the single-shot timer.
 * The timeout clears both flags, which hides the toast.
 */
#include "viewmodels/common/ToastCenter.h"

#include "platform/SharedInstance.h"

#include <QQmlEngine>

ToastCenter::ToastCenter(std::chrono::milliseconds showingTime, QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(showingTime);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        m_isPresented = false;
        setShown(false);
    });
}

ToastCenter &ToastCenter::shared()
{
    return SharedInstance<ToastCenter>::current();
}

ToastCenter *ToastCenter::create(QQmlEngine *, QJSEngine *)
{
    ToastCenter *instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void ToastCenter::show(const QString &message)
{
    m_message = message;
    emit messageChanged();
    // A toast on screen shows the new message at once; one still to come waits for its frame.
    if (m_isPresented)
        m_hideTimer.start();
    else
        m_hideTimer.stop();
    setShown(true);
}

void ToastCenter::presented()
{
    // Ignored while nothing is shown. Also ignored once already presented, so repeated calls do
    // not extend the showing time.
    if (!m_isShown || m_isPresented)
        return;
    m_isPresented = true;
    m_hideTimer.start();
}

void ToastCenter::setShown(bool value)
{
    m_isShown = value;
    emit isShownChanged();
}
