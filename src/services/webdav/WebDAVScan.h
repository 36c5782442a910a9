#pragma once

#include "models/WebDAVConfig.h"
#include "services/webdav/PropfindResult.h"

#include <QObject>

#include <functional>
#include <memory>

// The walk of one scan: lists the base folder and every folder below it, one listing at a time,
// depth first in listing order, and gathers every file it meets (the files of a sub-folder stand
// where the sub-folder stands in its parent's listing). Folders 15 levels below the base are not
// listed.
//
// A sub-folder the server refuses (403) is skipped and counted; any other failing listing, or a
// stop(), ends the walk there. Either way the files read so far are kept in the outcome.
//
// Which entries are children comes from their hrefs, never from display names: an entry is a
// child when its path lies below the path of the address that answered the listing (after a
// redirect, the new one); the folder's own entry (with or without a trailing "/") is skipped, and
// so is an entry whose path holds "." or ".." segments.
//
// Main thread; the listings run asynchronously and the window stays free.
class WebDAVScan : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDepth = 15;

    struct Outcome
    {
        // Why the walk ended early: the base folder could not be read, a listing failed.
        std::optional<WebDAVError> error;
        // The files read, also when the walk ended early.
        QList<WebDAVFile> files;
        // Sub-folders skipped because the server refused to list them.
        int unreadableFolders = 0;
        // Every folder of the tree was read.
        bool complete = false;
    };

    // Lists one folder, given as a path relative to the base path ("" = the base folder), and
    // calls back with the result (later, or at once). Work it leaves running is parented to
    // context, which the scan deletes to drop a listing it no longer waits for.
    using Lister = std::function<void(const QString &path, QObject *context, std::function<void(PropfindResult)> done)>;
    using Done = std::function<void(Outcome)>;

    // folderDone runs after the last entry of each listed folder.
    WebDAVScan(WebDAVConfig config, Lister lister, std::function<void()> folderDone, QObject *parent = nullptr);

    // Starts the walk; done is called once, then the scan may be deleted.
    void start(Done done);
    // Ends the walk now, with what was read; the listing in flight is dropped.
    void stop();

private:
    struct Frame
    {
        QString path;
        // The listed folder's server path, normalized.
        QString listedFolder;
        int depth = 0;
        QList<WebDAVFile> entries;
        qsizetype next = 0;
    };

    void visit(const QString &path, int depth);
    void listed(const QString &path, int depth, PropfindResult result);
    void advance();
    void finish(std::optional<WebDAVError> error, bool complete);
    void dropListing();
    // The child's path relative to the base; nothing when the entry is no child of the folder.
    static std::optional<QString> childPath(const Frame &frame, const WebDAVFile &entry);

    WebDAVConfig m_config;
    Lister m_lister;
    std::function<void()> m_folderDone;
    Done m_done;
    std::unique_ptr<QObject> m_listing;
    QList<Frame> m_stack;
    QList<WebDAVFile> m_files;
    int m_unreadableFolders = 0;
};
