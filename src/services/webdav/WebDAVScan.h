#pragma once

#include "models/Song.h"
#include "services/webdav/PropfindResult.h"
#include "services/webdav/WebDAVScannedFolder.h"

#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

// The walk of one scan: lists the base folder and every folder below it, depth first in listing
// order, and gathers the songs of the audio files it meets (the songs of a sub-folder stand where
// the sub-folder stands in its parent's listing). Folders 15 levels below the base are not listed.
//
// Up to kMaxListingsAtOnce folders are asked for at once, the next ones in the walk's order, so a
// distant server's round trips overlap; a folder that answered before the walk reached it waits
// for the walk, and no more are asked for while kMaxListingsAhead listings are running or
// waiting, which bounds the memory to that many listings. What the walk gives (songs, their
// order, the folders told done, where a failure ends it) is the same as if one folder were listed
// at a time.
//
// Each sub-folder is asked for below the address that answered its parent's listing, so a folder
// reached through a redirect is not redirected again for every child. A folder whose listing
// answers from a place already listed (a redirect back up the tree) adds nothing: a scan lists
// every server folder, and so every song, once.
//
// A sub-folder whose listing fails (refused, cut off, a server error, out of time) is skipped and
// counted; a failing base folder or a stop() ends the walk there. Either way the songs read so far
// are kept in the outcome.
//
// Main thread; the listings run asynchronously, and what each listed folder holds is worked out
// on the global thread pool (WebDAVScannedFolder), so the window stays free however long a
// folder is.
class WebDAVScan : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDepth = 15;
    static constexpr int kMaxListingsAtOnce = 8;
    static constexpr int kMaxListingsAhead = 32;

    struct Outcome
    {
        // Why the walk ended early: the base folder could not be read.
        std::optional<WebDAVError> error;
        // Files read, audio or not, also when the walk ended early.
        qsizetype fileCount = 0;
        // The audio files' songs in walk order, each id once.
        QList<Song> songs;
        // Sub-folders skipped because their listing failed.
        int unreadableFolders = 0;
        // Every folder of the tree was read.
        bool complete = false;
    };

    // Lists the folder at an address and calls back with the result (later, or at once). Work it
    // leaves running is parented to context, which the scan deletes to drop a listing it no
    // longer waits for.
    using Lister = std::function<void(const QUrl &address, QObject *context, std::function<void(PropfindResult)> done)>;
    using Done = std::function<void(Outcome)>;

    // baseAddress: the base folder's; folderDone runs after the last entry of each listed folder.
    WebDAVScan(QUrl baseAddress, Lister lister, WebDAVScannedFolder::SongMaker makeSong,
               std::function<void()> folderDone, QObject *parent = nullptr);

    // Starts the walk; done is called once, then the scan may be deleted.
    void start(Done done);
    // Ends the walk now, with what was read; the listings in flight are dropped.
    void stop();

private:
    // A folder's place in the walk: the index of its entry among its parent's sub-folders, from
    // the base folder down. Depth-first order is the order of places.
    using Place = QList<qsizetype>;

    struct LaterDeletion
    {
        // Later: the listing may be the caller, still on the stack.
        void operator()(QObject *context) const { context->deleteLater(); }
    };

    // A folder the walk knows of and has not reached yet.
    struct Folder
    {
        QUrl address;
        QString path;
        int depth = 0;
        // Set while its listing runs or its entries are worked out; work left running is
        // parented to it.
        std::unique_ptr<QObject, LaterDeletion> listing;
        bool answered = false;
        std::optional<WebDAVError> error;
        // With an answer that is a listing a walk can name.
        std::optional<WebDAVScannedFolder> contents;
    };

    struct Frame
    {
        Place place;
        int depth = 0;
        WebDAVScannedFolder contents;
        qsizetype nextSubFolder = 0;
        qsizetype songsTaken = 0;
    };

    // Asks for the next folders in the walk's order while the bounds allow.
    void listAhead();
    void request(const Place &place);
    void listed(const Place &place, QObject *context, PropfindResult result);
    void read(const Place &place, std::optional<WebDAVScannedFolder> contents);
    // The walk reaches the folder; false when it must wait for it, or the walk ended.
    bool enter(const Place &place);
    void takeSongs(Frame &frame, qsizetype until);
    void advance();
    void finish(std::optional<WebDAVError> error, bool complete);
    bool isCurrent(const Place &place, const QObject *context) const;

    QUrl m_baseAddress;
    Lister m_lister;
    WebDAVScannedFolder::SongMaker m_makeSong;
    std::function<void()> m_folderDone;
    Done m_done;
    std::map<Place, Folder> m_ahead;
    // The folder the walk waits for.
    std::optional<Place> m_waitingFor;
    QList<Frame> m_stack;
    // Server paths of the folders listed so far.
    QSet<QString> m_listedFolders;
    // Ids of the songs in m_songs.
    QSet<QString> m_takenSongIds;
    qsizetype m_fileCount = 0;
    QList<Song> m_songs;
    int m_unreadableFolders = 0;
};
