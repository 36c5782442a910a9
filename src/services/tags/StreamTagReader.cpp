/*
 * Runs the read and the pass on the pool with copies of the path and the id. It emits tagsRead
 * with that songId only when the pass found tags.
 */
#include "services/tags/StreamTagReader.h"

#include "platform/MetadataReader.h"
#include "platform/PoolTask.h"
#include "services/tags/StreamTagPass.h"

void StreamTagReader::read(const QString &filePath, const QString &songId)
{
    PoolTask::run(
        this, [filePath] { return StreamTagPass::collect(MetadataReader::read(filePath)); },
        [this, songId](const std::optional<StreamTags> &tags) {
            if (tags)
                emit tagsRead(songId, *tags);
        });
}
