#include "viewmodels/common/ToastCenter.h"

#include "platform/SharedInstance.h"

#include <QQmlEngine>

ToastCenter::ToastCenter(std::chrono::milliseconds showingTime, QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(showingTime);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setShown(false); });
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
    setShown(true);
    m_hideTimer.start();
}

void ToastCenter::setShown(bool value)
{
    m_isShown = value;
    emit isShownChanged();
}
