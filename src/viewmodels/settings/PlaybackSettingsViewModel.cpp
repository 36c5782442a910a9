/*
 * Maps the "audioQuality" setting to one of three options by index, in the order of optionValues.
 * Choosing stores the option's value, and any change of that key in the defaults store re-emits
 * selectedIndexChanged.
 */
#include "viewmodels/settings/PlaybackSettingsViewModel.h"

#include "platform/DefaultsStore.h"

PlaybackSettingsViewModel::PlaybackSettingsViewModel(QObject *parent)
    : PlaybackSettingsViewModel(DefaultsStore::shared(), parent)
{
}

PlaybackSettingsViewModel::PlaybackSettingsViewModel(DefaultsStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    connect(&defaults, &DefaultsStore::valueChanged, this, [this](const QString &key) {
        if (key == audioQualityKey)
            emit selectedIndexChanged();
    });
}

QStringList PlaybackSettingsViewModel::optionLabels()
{
    return {QStringLiteral("标准 (128kbps)"), QStringLiteral("高品质 (320kbps)"), QStringLiteral("无损")};
}

QStringList PlaybackSettingsViewModel::optionValues()
{
    return {QStringLiteral("128k"), QStringLiteral("320k"), QStringLiteral("flac")};
}

int PlaybackSettingsViewModel::selectedIndex() const
{
    // A missing key reads as "320k", giving index 1; an unknown stored value such as "256k" gives
    // indexOf's -1.
    return int(optionValues().indexOf(m_defaults.stringValue(audioQualityKey).value_or(QStringLiteral("320k"))));
}

void PlaybackSettingsViewModel::choose(int index)
{
    const QStringList values = optionValues();
    // Rejects -1 and any index past the last option, so a stale QML index never writes a bogus
    // value.
    if (index < 0 || index >= values.size())
        return;
    m_defaults.setValue(audioQualityKey, values.at(index));
}
