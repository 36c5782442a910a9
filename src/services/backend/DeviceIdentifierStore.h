#pragma once

#include <QString>

class DefaultsStore;

// The identifier this installation sends to the backend as "device_id": a random UUID in upper
// case, made on the first read and kept in the defaults store. Whatever text is stored is used as
// it is. Main thread only (the defaults store is).
class DeviceIdentifierStore
{
public:
    static inline const QString key = QStringLiteral("device_identifier");

    explicit DeviceIdentifierStore(DefaultsStore &defaults);

    QString deviceId() const;

private:
    DefaultsStore &m_defaults;
};
