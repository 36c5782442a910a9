#pragma once

#include "platform/RandomSource.h"

#include <QAbstractListModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The hearts of the floating-hearts layer. While running, a heart is born every two seconds
// below the bottom edge of the area and (in QML) glides to 30 points above the top edge while it
// fades; each heart lives six seconds, and at most fifteen live at once (the oldest goes first).
// Starting adds five hearts that stay where they are born. Time comes from an injectable clock
// and the random draws from an injectable source, so tests need no waiting. Main thread only.
class FloatingHeartsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaWidthChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaHeightChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    static constexpr int startingHearts = 5;
    static constexpr int maximumHearts = 15;
    static constexpr int spawnIntervalMs = 2000;
    static constexpr qint64 lifetimeMs = 6000;

    enum Role {
        XRole = Qt::UserRole + 1, ///< centre, points from the leading edge
        StartYRole, ///< centre where the heart is born, points from the top edge
        EndYRole, ///< centre where its glide ends (the start for a heart that does not move)
        ScaleRole, ///< size factor of the 20-point heart
        StartOpacityRole, ///< opacity at birth
        EndOpacityRole, ///< opacity at the end of the glide
        RotationRole, ///< degrees, clockwise
        DurationRole, ///< length of the glide in milliseconds; 0 for a heart that does not move
    };
    Q_ENUM(Role)

    struct Heart
    {
        quint64 id = 0;
        double x = 0;
        double startY = 0;
        double endY = 0;
        double scale = 1;
        double startOpacity = 1;
        double endOpacity = 1;
        double rotation = 0;
        int durationMs = 0;
        qint64 bornAtMs = 0;
    };

    explicit FloatingHeartsModel(QObject *parent = nullptr);
    FloatingHeartsModel(Clock clock, RandomSource random, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    double areaWidth() const { return m_areaWidth; }
    void setAreaWidth(double width);
    double areaHeight() const { return m_areaHeight; }
    void setAreaHeight(double height);
    bool running() const { return m_running; }
    // Starting adds the five still hearts and starts the births; stopping ends the births, while
    // the hearts alive still leave at their time.
    void setRunning(bool running);

    const QList<Heart> &hearts() const { return m_hearts; }

    // One new heart in the current area (an area narrower than 40 points puts it in the middle).
    void addHeart(bool animated);
    // Drops every heart that has lived its six seconds by the clock's present time.
    void removeExpired();

signals:
    void areaWidthChanged();
    void areaHeightChanged();
    void runningChanged();

private:
    void scheduleExpiry();

    Clock m_clock;
    RandomSource m_random;
    QList<Heart> m_hearts;
    quint64 m_nextId = 1;
    double m_areaWidth = 0;
    double m_areaHeight = 0;
    bool m_running = false;
    QTimer m_births;
    QTimer m_expiry;
};
