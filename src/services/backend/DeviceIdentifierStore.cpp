/*
 * Returns the stored identifier when one is present; otherwise it creates an upper-case UUID
 * without braces, stores it and returns it.
 */
#include "services/backend/DeviceIdentifierStore.h"

#include "platform/DefaultsStore.h"

#include <QUuid>

DeviceIdentifierStore::DeviceIdentifierStore(DefaultsStore &defaults)
    : m_defaults(defaults)
{
}

QString DeviceIdentifierStore::deviceId() const
{
    if (const auto stored = m_defaults.stringValue(key))
        return *stored;
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_defaults.setValue(key, identifier);
    return identifier;
}
