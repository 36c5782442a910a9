/*
 * Names the cartoon stickers once and picks one either by index or through the held RandomSource.
 * The one-argument constructor delegates with a default-made source.
 */
#include "services/theme/KawaiiCartoon.h"

KawaiiCartoon::KawaiiCartoon(QObject *parent)
    : KawaiiCartoon(RandomSource(), parent)
{
}

KawaiiCartoon::KawaiiCartoon(RandomSource random, QObject *parent)
    : QObject(parent)
    , m_random(std::move(random))
{
}

QStringList KawaiiCartoon::allImages()
{
    // A function-local static is built once, on the first call, and C++ makes its initialisation
    // safe across threads.
    static const QStringList images = [] {
        QStringList names;
        for (int number = 1; number <= 16; ++number) {
            if (number != 2)
                names << QStringLiteral("cartoon%1").arg(number);
        }
        return names;
    }();
    return images;
}

QString KawaiiCartoon::at(qint64 index)
{
    const QStringList &images = allImages();
    const qint64 magnitude = index < 0 ? -index : index;
    // Example: at(-17) takes 17 % 15 = 2, which gives "cartoon4" because "cartoon2" is skipped.
    return images.at(static_cast<qsizetype>(magnitude % images.size()));
}

QString KawaiiCartoon::source(const QString &imageName)
{
    return QStringLiteral("qrc:/Lyrabox/resources/cartoon/%1.svg").arg(imageName);
}

QString KawaiiCartoon::random() const
{
    return allImages().at(m_random.index(allImages().size()));
}

double KawaiiCartoon::randomRotation(double limitDegrees) const
{
    return m_random.uniform(-limitDegrees, limitDegrees);
}
