#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of a server row that are not shown verbatim.
class ServerRowText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "12 首歌曲"; empty when there is nothing to count (0 or less), and the row shows no line.
    Q_INVOKABLE static QString songCountText(int songCount);
    // The server's address without any user name or password, whatever the user typed.
    Q_INVOKABLE static QString displayAddress(const QString &serverUrl);
};
