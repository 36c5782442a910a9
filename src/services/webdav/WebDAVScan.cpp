#include "services/webdav/WebDAVScan.h"

#include "platform/LogCategories.h"
#include "platform/PoolTask.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

WebDAVScan::WebDAVScan(QUrl baseAddress, Lister lister, WebDAVScannedFolder::SongMaker makeSong,
                       std::function<void()> folderDone, QObject *parent)
    : QObject(parent)
    , m_baseAddress(std::move(baseAddress))
    , m_lister(std::move(lister))
    , m_makeSong(std::move(makeSong))
    , m_folderDone(std::move(folderDone))
{
}

void WebDAVScan::start(Done done)
{
    m_done = std::move(done);
    m_ahead.emplace(Place(), Folder{m_baseAddress, QString(), 0, nullptr, false, std::nullopt, std::nullopt});
    m_waitingFor = Place();
    listAhead();
}

void WebDAVScan::stop()
{
    if (!m_done)
        return;
    qCInfo(lcWebDAV).noquote() << u"⏹ WebDAV: 扫描已取消"_s;
    finish(std::nullopt, false);
}

bool WebDAVScan::isCurrent(const Place &place, const QObject *context) const
{
    const auto found = m_ahead.find(place);
    return m_done && found != m_ahead.end() && found->second.listing.get() == context;
}

void WebDAVScan::listAhead()
{
    // Looked up afresh each time: a listing may answer at once and change what is ahead.
    while (m_done) {
        int running = 0;
        int waiting = 0;
        std::optional<Place> next;
        for (const auto &[place, folder] : m_ahead) {
            if (folder.listing)
                ++running;
            else if (folder.answered)
                ++waiting;
            else if (!next)
                next = place;
        }
        if (!next || running >= kMaxListingsAtOnce || running + waiting >= kMaxListingsAhead)
            return;
        request(*next);
    }
}

void WebDAVScan::request(const Place &place)
{
    Folder &folder = m_ahead.at(place);
    folder.listing.reset(new QObject);
    QObject *context = folder.listing.get();
    // A copy: a listing that answers at once may end the walk and take the folder with it.
    const QUrl address = folder.address;
    // A fresh context per listing: a result that comes after stop() has nobody to call.
    m_lister(address, context, [this, context, place](PropfindResult result) {
        if (isCurrent(place, context))
            listed(place, context, std::move(result));
    });
}

void WebDAVScan::listed(const Place &place, QObject *context, PropfindResult result)
{
    if (result.error) {
        Folder &folder = m_ahead.at(place);
        folder.listing.reset();
        folder.error = std::move(result.error);
        read(place, std::nullopt);
        return;
    }
    PoolTask::run(
        context,
        [entries = std::move(result.files), listedURL = result.listedURL, path = m_ahead.at(place).path,
         makeSong = m_makeSong] { return WebDAVScannedFolder::read(entries, listedURL, path, makeSong); },
        [this, context, place](std::optional<WebDAVScannedFolder> contents) {
            if (isCurrent(place, context))
                read(place, std::move(contents));
        });
}

void WebDAVScan::read(const Place &place, std::optional<WebDAVScannedFolder> contents)
{
    Folder &folder = m_ahead.at(place);
    folder.listing.reset();
    folder.answered = true;
    folder.contents = std::move(contents);
    if (m_waitingFor == place) {
        m_waitingFor.reset();
        if (enter(place))
            advance();
    }
    listAhead();
}

bool WebDAVScan::enter(const Place &place)
{
    const auto found = m_ahead.find(place);
    if (!found->second.answered) {
        m_waitingFor = place;
        return false;
    }
    Folder folder = std::move(found->second);
    m_ahead.erase(found);
    if (!folder.contents) {
        if (folder.depth == 0) {
            finish(folder.error ? folder.error : WebDAVError::of(WebDAVError::Kind::InvalidURL), false);
            return false;
        }
        // What the other folders hold is no less there: skip this one, and say so at the end.
        if (folder.error) {
            qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 无法读取文件夹，已跳过 - %1（%2）"_s.arg(
                folder.path, folder.error->errorDescription());
        }
        ++m_unreadableFolders;
        return true;
    }
    WebDAVScannedFolder &contents = *folder.contents;
    if (m_listedFolders.contains(contents.serverPath)) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 文件夹已读过，跳过 - "_s + folder.path;
        return true;
    }
    m_listedFolders.insert(contents.serverPath);
    m_fileCount += contents.fileCount;
    m_songs.reserve(m_songs.size() + contents.songs.size());
    // Its sub-folders join the walk's list, to be asked for in turn.
    if (folder.depth + 1 < kMaxDepth) {
        for (qsizetype index = 0; index < contents.subFolders.size(); ++index) {
            const WebDAVScannedFolder::SubFolder &sub = contents.subFolders.at(index);
            m_ahead.emplace(place + Place{index},
                            Folder{sub.address, sub.path, folder.depth + 1, nullptr, false, std::nullopt, std::nullopt});
        }
    }
    m_stack.append(Frame{place, folder.depth, std::move(contents), 0, 0});
    return true;
}

void WebDAVScan::takeSongs(Frame &frame, qsizetype until)
{
    for (; frame.songsTaken < until; ++frame.songsTaken) {
        Song &song = frame.contents.songs[frame.songsTaken];
        // A song named both by its folder and by a folder above it (a server that lists every
        // level below a folder) is taken the first time, whichever of them the walk reads first.
        const qsizetype before = m_takenSongIds.size();
        m_takenSongIds.insert(song.id());
        if (m_takenSongIds.size() == before)
            continue;
        m_songs.append(std::move(song));
    }
}

void WebDAVScan::advance()
{
    while (!m_stack.isEmpty()) {
        Frame &frame = m_stack.last();
        if (frame.nextSubFolder < frame.contents.subFolders.size()) {
            const qsizetype index = frame.nextSubFolder++;
            const WebDAVScannedFolder::SubFolder &sub = frame.contents.subFolders.at(index);
            takeSongs(frame, sub.songsBefore);
            if (frame.depth + 1 >= kMaxDepth) {
                qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 达到最大递归深度 - "_s + sub.path;
                continue;
            }
            // Entering may push a frame or end the walk: frame is not used after it.
            if (!enter(frame.place + Place{index}))
                return;
            continue;
        }
        takeSongs(frame, frame.contents.songs.size());
        if (m_folderDone)
            m_folderDone();
        m_stack.removeLast();
    }
    finish(std::nullopt, true);
}

void WebDAVScan::finish(std::optional<WebDAVError> error, bool complete)
{
    // What the open folders had read before their unread sub-folders still counts.
    while (!m_stack.isEmpty()) {
        takeSongs(m_stack.last(), m_stack.last().contents.songs.size());
        m_stack.removeLast();
    }
    m_ahead.clear();
    m_waitingFor.reset();
    if (Done done = std::exchange(m_done, nullptr))
        done(Outcome{std::move(error), m_fileCount, std::exchange(m_songs, {}), m_unreadableFolders,
                     complete && m_unreadableFolders == 0});
}
