/*
 * Keeps a list model of hearts for QML, where each row carries start and end positions, scale,
 * opacities, rotation and glide length. While running, a repeating births timer adds an animated
 * heart. After every add or removal, a single-shot precise expiry timer is re-armed for the moment
 * the front heart reaches its lifetime. Rows stay in birth order, so both the cap and expiry
 * remove from the front. Times come from the injected clock, and all random draws come from the
 * injected source.
 */
#include "viewmodels/unplaced/components/FloatingHeartsModel.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

FloatingHeartsModel::Clock monotonicClock()
{
    // The timer is shared by every copy of this function and starts on the first call, so time
    // zero is the first reading rather than construction.
    return [timer = std::make_shared<QElapsedTimer>()]() {
        if (!timer->isValid())
            timer->start();
        return timer->elapsed();
    };
}

} // namespace

FloatingHeartsModel::FloatingHeartsModel(QObject *parent)
    : FloatingHeartsModel(monotonicClock(), RandomSource(), parent)
{
}

FloatingHeartsModel::FloatingHeartsModel(Clock clock, RandomSource random, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(std::move(clock))
    , m_random(std::move(random))
{
    m_births.setInterval(spawnIntervalMs);
    // Hearts born by the timer glide, unlike the still ones added when running starts.
    connect(&m_births, &QTimer::timeout, this, [this] { addHeart(true); });
    m_expiry.setSingleShot(true);
    // A precise timer fires the expiry at the front heart's due time rather than within a coarse
    // timer's tolerance.
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &FloatingHeartsModel::removeExpired);
}

int FloatingHeartsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_hearts.size());
}

QVariant FloatingHeartsModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one with a parent, gives an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Heart &heart = m_hearts.at(index.row());
    switch (role) {
    case XRole:
        return heart.x;
    case StartYRole:
        return heart.startY;
    case EndYRole:
        return heart.endY;
    case ScaleRole:
        return heart.scale;
    case StartOpacityRole:
        return heart.startOpacity;
    case EndOpacityRole:
        return heart.endOpacity;
    case RotationRole:
        return heart.rotation;
    case DurationRole:
        return heart.durationMs;
    default:
        return {};
    }
}

QHash<int, QByteArray> FloatingHeartsModel::roleNames() const
{
    return {{XRole, "heartX"},
            {StartYRole, "startY"},
            {EndYRole, "endY"},
            {ScaleRole, "heartScale"},
            {StartOpacityRole, "startOpacity"},
            {EndOpacityRole, "endOpacity"},
            {RotationRole, "heartRotation"},
            {DurationRole, "durationMs"}};
}

void FloatingHeartsModel::setAreaWidth(double width)
{
    m_areaWidth = width;
    emit areaWidthChanged();
}

void FloatingHeartsModel::setAreaHeight(double height)
{
    m_areaHeight = height;
    emit areaHeightChanged();
}

void FloatingHeartsModel::setRunning(bool running)
{
    // Setting true while already running adds no hearts and leaves the births timer alone, though
    // runningChanged is still emitted.
    const bool starting = running && !m_running;
    m_running = running;
    if (starting) {
        // The starting hearts are not animated: each ends where it is born and has duration 0.
        for (int i = 0; i < startingHearts; ++i)
            addHeart(false);
        m_births.start();
    } else if (!running) {
        m_births.stop();
    }
    emit runningChanged();
}

void FloatingHeartsModel::addHeart(bool animated)
{
    Heart heart;
    heart.id = m_nextId++;
    constexpr double margin = 20;
    // The heart keeps 20 points from each side: a width of 400 draws x in 20…380, while a width of
    // 30 gives 15.
    heart.x = m_areaWidth >= 2 * margin ? m_random.uniform(margin, m_areaWidth - margin) : m_areaWidth / 2;
    // Born 30 points below the bottom edge.
    heart.startY = m_areaHeight + 30;
    heart.scale = m_random.uniform(0.5, 1.2);
    heart.startOpacity = m_random.uniform(0.2, 0.5);
    heart.rotation = m_random.uniform(-30, 30);
    // Animated hearts end 30 points above the top edge; still hearts keep their start position and
    // opacity.
    heart.endY = animated ? -30 : heart.startY;
    heart.endOpacity = animated ? 0 : heart.startOpacity;
    heart.durationMs = animated ? static_cast<int>(m_random.uniform(4000, 6000)) : 0;
    // The birth time is read after the draws and ordered with earlier births, which keeps the
    // front of the list the oldest.
    heart.bornAtMs = m_clock();

    const int row = static_cast<int>(m_hearts.size());
    beginInsertRows({}, row, row);
    m_hearts.append(heart);
    endInsertRows();

    // The row is inserted before the oldest is dropped: a 16th heart briefly makes 16 rows, then
    // row 0 goes and 15 remain.
    if (m_hearts.size() > maximumHearts) {
        beginRemoveRows({}, 0, 0);
        m_hearts.removeFirst();
        endRemoveRows();
    }
    scheduleExpiry();
}

void FloatingHeartsModel::removeExpired()
{
    const qint64 now = m_clock();
    // Hearts are born in order, so the expired ones are a run at the front.
    const auto firstAlive = std::find_if(m_hearts.cbegin(), m_hearts.cend(),
                                         [now](const Heart &heart) { return now - heart.bornAtMs < lifetimeMs; });
    // The distance to the first alive heart is the count of expired rows at the front, 2 in that
    // example.
    const auto expired = static_cast<int>(firstAlive - m_hearts.cbegin());
    if (expired > 0) {
        beginRemoveRows({}, 0, expired - 1);
        m_hearts.remove(0, expired);
        endRemoveRows();
    }
    // The front may now be a younger heart, or the list may be empty, so the timer is set again.
    scheduleExpiry();
}

void FloatingHeartsModel::scheduleExpiry()
{
    // With no hearts the timer stops, as there is nothing to expire.
    if (m_hearts.isEmpty()) {
        m_expiry.stop();
        return;
    }
    // A front heart born at 1000 read at 4000 is due in 3000 ms; a heart already past due gives a
    // negative value, clamped to 0 so the timer fires at once.
    const qint64 due = m_hearts.constFirst().bornAtMs + lifetimeMs - m_clock();
    m_expiry.start(static_cast<int>(std::max<qint64>(0, due)));
}
