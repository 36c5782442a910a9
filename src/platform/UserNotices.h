#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the program has to tell the user about its own storage (saving failed, a damaged file was
// restored): one Chinese sentence at a time, shown by the window until the user closes it. A
// notice posted under a topic is shown once; the same topic stays quiet until its cause is
// cleared (a full disk would otherwise speak at every volume step). The window may come later
// than a notice: it shows the one waiting when it opens.
//
// post() may be called from any thread; the notice reaches the main thread, where the shared
// instance lives and its properties change.
class UserNotices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The notice shown now; empty when there is none.
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)

public:
    static UserNotices &shared();
    // The QML singleton: the shared instance, kept by C++.
    static UserNotices *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString current() const { return m_current; }

    // Shows the text.
    void post(const QString &text);
    // Shows the text unless the topic spoke already and was not cleared since.
    void post(const QString &topic, const QString &text);
    // The cause of the topic is gone: its next notice is shown again.
    void clear(const QString &topic);
    // The user closed the notice shown; the next waiting one comes.
    Q_INVOKABLE void dismiss();

signals:
    void currentChanged();
    // Every notice shown, in order.
    void posted(const QString &text);

private:
    // Only the shared instance: QML must take it through create(), not make one of its own.
    UserNotices() = default;

    void show(const QString &topic, const QString &text);
    void forget(const QString &topic);

    QString m_current;
    QStringList m_waiting;
    QSet<QString> m_spokenTopics;
};
