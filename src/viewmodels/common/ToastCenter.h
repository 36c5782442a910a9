#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QJSEngine;
class QQmlEngine;

// The short confirmation the window shows at its foot after an action that changes nothing on
// screen ("已喜欢", "已添加到「…」"): one message at a time, a new one replaces the old and starts
// the showing time again; it goes away by itself. The showing time counts from the moment the
// toast is fully on screen (presented()), so a window busy right after the action, which draws
// the toast late, still shows it for the whole time. Main thread only.
class ToastCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)

public:
    // No default: QML would make a second instance of a default-constructible singleton instead of
    // asking create() for the shared one.
    explicit ToastCenter(std::chrono::milliseconds showingTime, QObject *parent = nullptr);

    // The application's instance (app/AppServices makes it), showing each message for 1.8 seconds.
    static ToastCenter &shared();
    // The QML singleton: the shared instance, kept by C++.
    static ToastCenter *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const QString &message() const { return m_message; }
    bool isShown() const { return m_isShown; }

    void show(const QString &message);
    // The toast has come fully into view: the showing time starts.
    Q_INVOKABLE void presented();

signals:
    void messageChanged();
    void isShownChanged();

private:
    void setShown(bool value);

    QString m_message;
    bool m_isShown = false;
    bool m_isPresented = false;
    QTimer m_hideTimer;
};
