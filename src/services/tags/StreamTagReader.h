#pragma once

#include "services/tags/StreamTags.h"

#include <QObject>
#include <QString>

// Reads the tags of a WebDAV file's cached copy on the thread pool (MetadataReader, then the
// rules of StreamTagPass) and hands them back on the main thread together with the id of the song
// whose file was read, so they reach only that song. A failed read hands nothing back.
//
// read() is called on the main thread; tagsRead() arrives there.
class StreamTagReader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void read(const QString &filePath, const QString &songId);

signals:
    void tagsRead(const QString &songId, const StreamTags &tags);
};
