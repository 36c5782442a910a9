#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;

// "播放设置": the quality asked for when an online song starts, kept under "audioQuality" ("128k",
// "320k" or "flac"; "320k" while absent, as the player and the now-playing screen read it). A
// choice is stored at once. A stored value that is none of the three selects no option until the
// user chooses one. Main thread.
class PlaybackSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "标准 (128kbps)", "高品质 (320kbps)", "无损", in this order.
    Q_PROPERTY(QStringList optionLabels READ optionLabels CONSTANT)
    // The option of the stored value; -1 when it matches none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    static inline const QString audioQualityKey = QStringLiteral("audioQuality");

    explicit PlaybackSettingsViewModel(QObject *parent = nullptr);
    PlaybackSettingsViewModel(DefaultsStore &defaults, QObject *parent = nullptr);

    static QStringList optionLabels();
    // The stored values, in the order of the labels.
    static QStringList optionValues();

    int selectedIndex() const;
    // Stores the option's value; an index outside the list changes nothing.
    Q_INVOKABLE void choose(int index);

signals:
    void selectedIndexChanged();

private:
    DefaultsStore &m_defaults;
};
