/*
 * Builds the picker's rows from the device list and the player's chosen output: row 0 stands for
 * the default output and row k for m_outputs[k − 1], so every row number is the stored index plus
 * one. readDevices rebuilds the list and resets the model only when something shown has changed.
 * The chosen mark is worked out from the player on each read, and the player's outputDeviceChanged
 * only re-reads that role.
 */
#include "viewmodels/nowplaying/AudioOutputListModel.h"

#include "services/player/AudioPlayerService.h"

#include "platform/audio/OutputDevices.h"

#include <algorithm>

// Delegates first, so the outputDeviceChanged hookup is in place, then attaches the device list;
// readDevices does nothing until m_devices is set, so it runs only after the assignment.
AudioOutputListModel::AudioOutputListModel(QObject *parent)
    : AudioOutputListModel(AudioPlayerService::shared(), parent)
{
    m_devices = &m_player.audioSession().devices();
    connect(m_devices, &OutputDevices::changed, this, &AudioOutputListModel::readDevices);
    readDevices();
}

void AudioOutputListModel::refresh()
{
    readDevices();
}

AudioOutputListModel::AudioOutputListModel(AudioPlayerService &player, QObject *parent)
    : QAbstractListModel(parent)
    , m_player(player)
{
    // Only the isChosen role of every row needs re-reading, never a reset.
    connect(&m_player, &AudioPlayerService::outputDeviceChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {IsChosenRole});
    });
}

void AudioOutputListModel::readDevices()
{
    if (!m_devices)
        return;
    QList<Output> outputs;
    for (const OutputDevice &device : m_devices->outputs())
        outputs.append({device.id, device.description});
    const QByteArray defaultId = m_devices->defaultId();
    const auto same = [](const Output &a, const Output &b) { return a.id == b.id && a.name == b.name; };
    const auto isDefault = [&defaultId](const Output &output) { return output.id == defaultId; };
    const auto defaultOutput = std::find_if(outputs.cbegin(), outputs.cend(), isDefault);
    const QString defaultName = defaultOutput != outputs.cend() ? defaultOutput->name : QString();
    // Skips the reset when ids, names and order match and so does the default output's name. For
    // example, the default moving from A to B with the same devices still rebuilds, because the
    // first row's detail line changes.
    if (std::equal(outputs.cbegin(), outputs.cend(), m_outputs.cbegin(), m_outputs.cend(), same)
        && defaultName == m_defaultName)
        return;
    setOutputs(outputs, defaultId);
}

// The list is short and changes rarely (a device plugged in or out): it is replaced whole.
void AudioOutputListModel::setOutputs(const QList<Output> &outputs, const QByteArray &defaultId)
{
    beginResetModel();
    m_outputs = outputs;
    m_defaultName.clear();
    for (const Output &output : outputs) {
        if (output.id == defaultId)
            m_defaultName = output.name;
    }
    endResetModel();
    emit countChanged();
}

void AudioOutputListModel::choose(int row)
{
    // Row 0 sends an empty id, meaning the default output; negative rows and rows past the list
    // are ignored.
    if (row == 0)
        m_player.setOutputDevice({});
    else if (row > 0 && row <= m_outputs.size())
        m_player.setOutputDevice(m_outputs.at(row - 1).id);
}

int AudioOutputListModel::chosenRow() const
{
    const QByteArray &chosen = m_player.outputDevice();
    for (qsizetype i = 0; i < m_outputs.size(); ++i) {
        // Returns 0 when nothing is chosen or the chosen id is not listed, so a vanished device
        // marks the default row. For example, choosing B in [A, B] gives row 2.
        if (!chosen.isEmpty() && m_outputs.at(i).id == chosen)
            return int(i) + 1;
    }
    return 0;
}

int AudioOutputListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_outputs.size()) + 1;
}

QVariant AudioOutputListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    switch (role) {
    case NameRole:
        return row == 0 ? QStringLiteral("系统默认输出") : m_outputs.at(row - 1).name;
    case DetailRole:
        return row == 0 ? m_defaultName : QString();
    case IsChosenRole:
        return row == chosenRow();
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioOutputListModel::roleNames() const
{
    return {{NameRole, "name"}, {DetailRole, "detail"}, {IsChosenRole, "isChosen"}};
}
