#pragma once

#include "platform/RandomSource.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The fifteen cartoon sticker images of the pink cartoon theme ("cartoon1", "cartoon3" …
// "cartoon16"; there is no number 2) and the ways screens pick one: by a fixed index or at random.
// The images are resources/cartoon/<name>.svg.
class KawaiiCartoon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QStringList allImages READ allImages CONSTANT)

public:
    explicit KawaiiCartoon(QObject *parent = nullptr);
    explicit KawaiiCartoon(RandomSource random, QObject *parent = nullptr);

    static QStringList allImages();
    // The image at |index| modulo the list's length, so negative indexes mirror positive ones.
    Q_INVOKABLE static QString at(qint64 index);
    Q_INVOKABLE static QString source(const QString &imageName);

    Q_INVOKABLE QString random() const;
    // An angle in degrees drawn uniformly from [-limitDegrees, limitDegrees].
    Q_INVOKABLE double randomRotation(double limitDegrees) const;

private:
    RandomSource m_random;
};
