#pragma once

#include "viewmodels/popups/AnnouncementEntry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AnnouncementService;
class UpdateService;

// The announcement pop-up layer: whether the card is up, the announcement it shows, and the
// user's three choices, each reported to the announcement service.
//
// After a choice the service puts up the next announcement still due, and the card stays to show
// it; only when none is left does the pop-up close. The layer is absent while an update is
// mandatory, so the forced-update page is never covered. Main thread only.
class AnnouncementPopupViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isShown READ isShown NOTIFY stateChanged)
    Q_PROPERTY(AnnouncementEntry entry READ entry NOTIFY stateChanged)

public:
    // On the shared services.
    explicit AnnouncementPopupViewModel(QObject *parent = nullptr);
    AnnouncementPopupViewModel(AnnouncementService &announcements, UpdateService &updates,
                               QObject *parent = nullptr);

    bool isShown() const;
    AnnouncementEntry entry() const;

    // "知道了".
    Q_INVOKABLE void markAsRead();
    // "不再显示".
    Q_INVOKABLE void markAsIgnored();
    // "1小时后", "6小时后", "明天" (24 hours from now).
    Q_INVOKABLE void postpone(int hours);
    // A click on the dimmed area around the card: read, unless the announcement is urgent.
    Q_INVOKABLE void backdropClicked();

signals:
    void stateChanged();

private:
    AnnouncementService &m_announcements;
    UpdateService &m_updates;
};
