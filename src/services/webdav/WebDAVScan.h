#pragma once

#include "models/WebDAVConfig.h"
#include "services/webdav/PropfindResult.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

// The walk of one scan: lists the base folder and every folder below it, depth first in listing
// order, and gathers every file it meets (the files of a sub-folder stand where the sub-folder
// stands in its parent's listing). Folders 15 levels below the base are not listed.
//
// Up to kMaxListingsAtOnce folders are asked for at once, the next ones in the walk's order, so a
// distant server's round trips overlap; the entries of a folder that answered before the walk
// reached it wait for the walk, and no more are asked for while kMaxListingsAhead listings are
// running or waiting, which bounds the memory to that many listings. What the walk gives (files, their order, the folders
// told done, where a failure ends it) is the same as if one folder were listed at a time.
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
    static constexpr int kMaxListingsAtOnce = 8;
    static constexpr int kMaxListingsAhead = 32;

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
    // Ends the walk now, with what was read; the listings in flight are dropped.
    void stop();

private:
    // A folder's place in the walk: the index of its entry in each listing from the base folder
    // down. Depth-first order is the order of places.
    using Place = QList<qsizetype>;

    struct Frame
    {
        Place place;
        QString path;
        // The listed folder's server path, normalized.
        QString listedFolder;
        int depth = 0;
        QList<WebDAVFile> entries;
        qsizetype next = 0;
    };

    struct LaterDeletion
    {
        // Later: the listing may be the caller, still on the stack.
        void operator()(QObject *context) const { context->deleteLater(); }
    };

    // A folder the walk knows of and has not reached yet.
    struct Folder
    {
        QString path;
        int depth = 0;
        // Set while its listing runs; work left running is parented to it.
        std::unique_ptr<QObject, LaterDeletion> listing;
        std::optional<PropfindResult> result;
        // With a result that is a listing: its entries, ready for the walk.
        std::optional<Frame> frame;
    };

    void request(const Place &place);
    // Asks for the next folders in the walk's order while the bounds allow.
    void listAhead();
    void listed(const Place &place, PropfindResult result);
    // The walk reaches the folder; false when its listing has not come yet.
    bool enter(const Place &place);
    void advance();
    void finish(std::optional<WebDAVError> error, bool complete);
    // The child's path relative to the base; nothing when the entry is no child of the folder.
    static std::optional<QString> childPath(const Frame &frame, const WebDAVFile &entry);

    WebDAVConfig m_config;
    Lister m_lister;
    std::function<void()> m_folderDone;
    Done m_done;
    std::map<Place, Folder> m_ahead;
    // The folder the walk waits for.
    std::optional<Place> m_waitingFor;
    QList<Frame> m_stack;
    QList<WebDAVFile> m_files;
    int m_unreadableFolders = 0;
};
