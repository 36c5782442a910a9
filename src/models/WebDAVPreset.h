#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A quick setup for a common WebDAV service or NAS: the values it puts into the server form's
// name, address, port and base path fields, with the line and symbol the preset list shows.
// The id is made afresh for each value and never stored.
struct WebDAVPreset
{
    QUuid id;
    QString name;
    QString serverURL;
    std::optional<int> port;
    QString basePath;
    QString description;
    QString icon;

    // The seven presets, built once per run, in the order the list shows them.
    static const QList<WebDAVPreset> &presets();
};
