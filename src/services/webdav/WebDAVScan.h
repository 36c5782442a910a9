#pragma once

#include "models/WebDAVConfig.h"
#include "services/webdav/PropfindResult.h"

#include <QObject>

#include <functional>

// The walk of one scan: lists the base folder and every folder below it, one listing at a time,
// depth first in listing order, and gathers every file it meets (the files of a sub-folder stand
// where the sub-folder stands in its parent's listing). Folders 15 levels below the base are not
// listed. The first failing listing ends the walk with that failure.
//
// Which entries are children comes from their hrefs, never from display names: the folder's own
// entry (with or without a trailing "/") is skipped, and so is an entry that does not lie below the
// folder or whose path holds "." or ".." segments.
//
// Main thread; the listings run asynchronously and the window stays free.
class WebDAVScan : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDepth = 15;

    // Lists one folder, given as a path relative to the base path ("" = the base folder), and
    // calls back with the result (later, or at once).
    using Lister = std::function<void(const QString &path, std::function<void(PropfindResult)> done)>;
    using Done = std::function<void(std::optional<WebDAVError> error, QList<WebDAVFile> files)>;

    // folderDone runs after the last entry of each listed folder.
    WebDAVScan(WebDAVConfig config, Lister lister, std::function<void()> folderDone, QObject *parent = nullptr);

    // Starts the walk; done is called once, then the scan may be deleted.
    void start(Done done);

private:
    struct Frame
    {
        QString path;
        int depth = 0;
        QList<WebDAVFile> entries;
        qsizetype next = 0;
    };

    void visit(const QString &path, int depth);
    void advance();
    void finish(std::optional<WebDAVError> error);
    // The child's path relative to the base; nothing when the entry is no child of the folder.
    std::optional<QString> childPath(const Frame &frame, const WebDAVFile &entry) const;

    WebDAVConfig m_config;
    Lister m_lister;
    std::function<void()> m_folderDone;
    Done m_done;
    QList<Frame> m_stack;
    QList<WebDAVFile> m_files;
};
