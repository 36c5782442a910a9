#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class UpdateService;

// The update pop-up layer: the optional-update card or, when the update is mandatory, the
// forced-update page, with the texts both show and the user's choices, each handed to the update
// service. The forced page can always open its download: the service makes an update mandatory
// only with an https download address. Main thread only.
class UpdatePopupViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool showsPopup READ showsPopup NOTIFY stateChanged)
    Q_PROPERTY(bool showsForceUpdate READ showsForceUpdate NOTIFY stateChanged)
    // "v1.0.0 → v1.2.0"; empty without a latest version.
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY stateChanged)
    // "v1.2.0"; empty without a latest version.
    Q_PROPERTY(QString latestVersionText READ latestVersionText NOTIFY stateChanged)
    // As received; notes of only blanks still count as notes.
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY stateChanged)
    Q_PROPERTY(bool hasReleaseNotes READ hasReleaseNotes NOTIFY stateChanged)
    // The application's icon for the forced page, or empty when it has none (a symbol stands in).
    Q_PROPERTY(QUrl appIconSource READ appIconSource CONSTANT)

public:
    // On the shared update service.
    explicit UpdatePopupViewModel(QObject *parent = nullptr);
    explicit UpdatePopupViewModel(UpdateService &updates, QObject *parent = nullptr);

    bool showsPopup() const;
    bool showsForceUpdate() const;
    QString versionLine() const;
    QString latestVersionText() const;
    QString releaseNotes() const;
    bool hasReleaseNotes() const;
    static QUrl appIconSource();

    // "立即更新": opens the download; the pop-up stays.
    Q_INVOKABLE void openForUpdate();
    // "跳过此版本".
    Q_INVOKABLE void skipVersion();
    // "稍后再说", or a click on the dimmed area; nothing while the update is mandatory.
    Q_INVOKABLE void dismissUpdate();

signals:
    void stateChanged();

private:
    UpdateService &m_updates;
};
