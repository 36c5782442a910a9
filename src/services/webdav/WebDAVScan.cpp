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
    visit(m_baseAddress, QString(), 0);
}

void WebDAVScan::stop()
{
    if (!m_done)
        return;
    qCInfo(lcWebDAV).noquote() << u"⏹ WebDAV: 扫描已取消"_s;
    finish(std::nullopt, false);
}

void WebDAVScan::dropListing()
{
    // Later: the listing may be the caller, still on the stack.
    if (QObject *listing = m_listing.release())
        listing->deleteLater();
}

bool WebDAVScan::isCurrent(const QObject *context) const
{
    return m_listing.get() == context && m_done;
}

void WebDAVScan::visit(const QUrl &address, const QString &path, int depth)
{
    if (depth >= kMaxDepth) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 达到最大递归深度 - "_s + path;
        advance();
        return;
    }
    // A fresh context per listing: a result that comes after stop() has nobody to call.
    dropListing();
    m_listing = std::make_unique<QObject>();
    QObject *context = m_listing.get();
    m_lister(address, context, [this, context, path, depth](PropfindResult result) {
        if (isCurrent(context))
            listed(path, depth, std::move(result));
    });
}

void WebDAVScan::listed(const QString &path, int depth, PropfindResult result)
{
    if (result.error) {
        if (depth == 0) {
            finish(result.error, false);
            return;
        }
        // What the other folders hold is no less there: skip this one, and say so at the end.
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 无法读取文件夹，已跳过 - %1（%2）"_s.arg(
            path, result.error->errorDescription());
        ++m_unreadableFolders;
        advance();
        return;
    }
    QObject *context = m_listing.get();
    PoolTask::run(
        context,
        [entries = std::move(result.files), listedURL = result.listedURL, path, makeSong = m_makeSong] {
            return WebDAVScannedFolder::read(entries, listedURL, path, makeSong);
        },
        [this, context, path, depth](std::optional<WebDAVScannedFolder> folder) {
            if (isCurrent(context))
                read(path, depth, std::move(folder));
        });
}

void WebDAVScan::read(const QString &path, int depth, std::optional<WebDAVScannedFolder> folder)
{
    if (!folder) {
        if (depth == 0) {
            finish(WebDAVError::of(WebDAVError::Kind::InvalidURL), false);
            return;
        }
        ++m_unreadableFolders;
        advance();
        return;
    }
    if (m_listedFolders.contains(folder->serverPath)) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 文件夹已读过，跳过 - "_s + path;
        advance();
        return;
    }
    m_listedFolders.insert(folder->serverPath);
    m_fileCount += folder->fileCount;
    m_songs.reserve(m_songs.size() + folder->songs.size());
    m_stack.append(Frame{depth, std::move(*folder), 0, 0});
    advance();
}

void WebDAVScan::takeSongs(Frame &frame, qsizetype until)
{
    for (; frame.songsTaken < until; ++frame.songsTaken)
        m_songs.append(std::move(frame.folder.songs[frame.songsTaken]));
}

void WebDAVScan::advance()
{
    while (!m_stack.isEmpty()) {
        Frame &frame = m_stack.last();
        if (frame.nextSubFolder < frame.folder.subFolders.size()) {
            const WebDAVScannedFolder::SubFolder sub = frame.folder.subFolders.at(frame.nextSubFolder++);
            takeSongs(frame, sub.songsBefore);
            visit(sub.address, sub.path, frame.depth + 1);
            return;
        }
        takeSongs(frame, frame.folder.songs.size());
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
        takeSongs(m_stack.last(), m_stack.last().folder.songs.size());
        m_stack.removeLast();
    }
    dropListing();
    if (Done done = std::exchange(m_done, nullptr))
        done(Outcome{std::move(error), m_fileCount, std::exchange(m_songs, {}), m_unreadableFolders,
                     complete && m_unreadableFolders == 0});
}
