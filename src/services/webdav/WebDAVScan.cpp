#include "services/webdav/WebDAVScan.h"

#include "platform/LogCategories.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace {

// The path's segments joined by single "/", without a leading or trailing one; nothing when a
// segment is "." or "..".
std::optional<QString> normalized(const QString &path)
{
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (segment == u"."_s || segment == u".."_s)
            return std::nullopt;
    }
    return segments.join(u'/');
}

QString joined(const QString &parent, const QString &child)
{
    if (parent.isEmpty())
        return child;
    if (child.isEmpty())
        return parent;
    return parent + u'/' + child;
}

} // namespace

WebDAVScan::WebDAVScan(WebDAVConfig config, Lister lister, std::function<void()> folderDone, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_lister(std::move(lister))
    , m_folderDone(std::move(folderDone))
{
}

void WebDAVScan::start(Done done)
{
    m_done = std::move(done);
    m_ahead.emplace(Place(), Folder{QString(), 0, nullptr, std::nullopt, std::nullopt});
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
            else if (folder.result)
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
    // A fresh context per listing: a result that comes after stop() has nobody to call.
    m_lister(folder.path, context, [this, context, place](PropfindResult result) {
        const auto found = m_ahead.find(place);
        if (found != m_ahead.end() && found->second.listing.get() == context && m_done)
            listed(place, std::move(result));
    });
}

void WebDAVScan::listed(const Place &place, PropfindResult result)
{
    Folder &folder = m_ahead.at(place);
    folder.listing.reset();
    if (!result.error) {
        if (const std::optional<QString> listedFolder = normalized(result.listedURL.path(QUrl::FullyDecoded))) {
            Frame frame{place, folder.path, *listedFolder, folder.depth, std::move(result.files), 0};
            // Its sub-folders join the walk's list, to be asked for in turn.
            for (qsizetype index = 0; index < frame.entries.size(); ++index) {
                const WebDAVFile &entry = frame.entries.at(index);
                if (!entry.isDirectory() || frame.depth + 1 >= kMaxDepth)
                    continue;
                if (const std::optional<QString> child = childPath(frame, entry))
                    m_ahead.emplace(place + Place{index}, Folder{*child, frame.depth + 1, nullptr, std::nullopt, std::nullopt});
            }
            folder.frame = std::move(frame);
        }
    }
    folder.result = std::move(result);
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
    if (!found->second.result) {
        m_waitingFor = place;
        return false;
    }
    Folder folder = std::move(found->second);
    m_ahead.erase(found);
    const PropfindResult &result = *folder.result;
    if (result.error) {
        if (folder.depth > 0 && result.error->kind() == WebDAVError::Kind::AccessDenied) {
            qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 无法访问文件夹，已跳过 - "_s + folder.path;
            ++m_unreadableFolders;
            return true;
        }
        finish(result.error, false);
        return false;
    }
    if (!folder.frame) {
        finish(WebDAVError::of(WebDAVError::Kind::InvalidURL), false);
        return false;
    }
    m_stack.append(std::move(*folder.frame));
    return true;
}

std::optional<QString> WebDAVScan::childPath(const Frame &frame, const WebDAVFile &entry)
{
    if (entry.name().isEmpty() || entry.name() == u"."_s)
        return std::nullopt;
    const std::optional<QString> entryPath = normalized(entry.path());
    if (!entryPath || *entryPath == frame.listedFolder)
        return std::nullopt;
    const QString folderPrefix = frame.listedFolder.isEmpty() ? QString() : frame.listedFolder + u'/';
    if (!entryPath->startsWith(folderPrefix))
        return std::nullopt;
    return joined(frame.path, entryPath->mid(folderPrefix.size()));
}

void WebDAVScan::advance()
{
    while (!m_stack.isEmpty()) {
        Frame &frame = m_stack.last();
        while (frame.next < frame.entries.size()) {
            const qsizetype index = frame.next++;
            const WebDAVFile &entry = frame.entries.at(index);
            const std::optional<QString> child = childPath(frame, entry);
            if (!child)
                continue;
            if (!entry.isDirectory()) {
                m_files.append(entry);
                continue;
            }
            if (frame.depth + 1 >= kMaxDepth) {
                qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 达到最大递归深度 - "_s + *child;
                continue;
            }
            // Entering may push a frame: frame is not used after it.
            if (!enter(frame.place + Place{index}))
                return;
            break;
        }
        if (m_stack.isEmpty() || m_stack.last().next < m_stack.last().entries.size())
            continue;
        if (m_folderDone)
            m_folderDone();
        m_stack.removeLast();
    }
    finish(std::nullopt, true);
}

void WebDAVScan::finish(std::optional<WebDAVError> error, bool complete)
{
    m_stack.clear();
    m_ahead.clear();
    m_waitingFor.reset();
    if (Done done = std::exchange(m_done, nullptr))
        done(Outcome{std::move(error), std::exchange(m_files, {}), m_unreadableFolders,
                     complete && m_unreadableFolders == 0});
}
