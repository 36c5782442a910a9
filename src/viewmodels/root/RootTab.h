#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One tab of the root tab container as its bars show it: the tab (a ContentViewModel::Tab), its
// case name ("library", for object names), its title, its platform symbol and the name of its
// cartoon image.
class RootTab
{
    Q_GADGET
    QML_VALUE_TYPE(rootTab)
    Q_PROPERTY(int tab MEMBER tab CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString kawaiiIcon MEMBER kawaiiIcon CONSTANT)

public:
    int tab = 0;
    QString name;
    QString title;
    QString icon;
    QString kawaiiIcon;

    friend bool operator==(const RootTab &, const RootTab &) = default;
};
