#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class OutputDevices;

// The output-device picker of the now-playing screen: the desktop's default output first, then
// every output device the sound server offers, as the application's device list (the player's
// audio session) has them, and the one playback goes to marked. Choosing a row sends both of the
// player's roads there. While the chosen device is gone, playback goes to the default output and
// the first row is the one marked. Main thread only.
class AudioOutputListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        // A second line: the default output's own name on the first row, else empty.
        DetailRole,
        IsChosenRole,
    };

    struct Output {
        QByteArray id;
        QString name;
    };

    // For the screen: the shared player and its device list.
    explicit AudioOutputListModel(QObject *parent = nullptr);
    // With no device list: setOutputs() tells it what there is.
    explicit AudioOutputListModel(AudioPlayerService &player, QObject *parent = nullptr);

    void setOutputs(const QList<Output> &outputs, const QByteArray &defaultId);
    // Reads the device list again; the rows change only when the devices did. The list read
    // through Qt (where no PulseAudio server is there) keeps itself current but does not say so
    // when a device comes (headphones plugged in), so the menu calls this each time it opens.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void choose(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void readDevices();
    int chosenRow() const;

    AudioPlayerService &m_player;
    const OutputDevices *m_devices = nullptr;
    QList<Output> m_outputs;
    QString m_defaultName;
};
