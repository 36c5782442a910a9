#include "services/tags/StreamTagReader.h"

#include "platform/MetadataReader.h"
#include "services/tags/StreamTagPass.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void StreamTagReader::read(const QString &filePath, const QString &songId)
{
    QPointer<StreamTagReader> self(this);
    QThreadPool::globalInstance()->start([self, filePath, songId] {
        const std::optional<StreamTags> tags = StreamTagPass::collect(MetadataReader::read(filePath));
        if (!tags)
            return;
        // The application object outlives the reader; the reader itself may be gone by now.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, songId, tags] {
                if (self)
                    emit self->tagsRead(songId, *tags);
            },
            Qt::QueuedConnection);
    });
}
