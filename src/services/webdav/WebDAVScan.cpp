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
    visit(QString(), 0);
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

void WebDAVScan::visit(const QString &path, int depth)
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
    m_lister(path, context, [this, context, path, depth](PropfindResult result) {
        if (m_listing.get() == context && m_done)
            listed(path, depth, std::move(result));
    });
}

void WebDAVScan::listed(const QString &path, int depth, PropfindResult result)
{
    if (result.error) {
        if (depth > 0 && result.error->kind() == WebDAVError::Kind::AccessDenied) {
            qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 无法访问文件夹，已跳过 - "_s + path;
            ++m_unreadableFolders;
            advance();
            return;
        }
        finish(result.error, false);
        return;
    }
    const std::optional<QString> folder = normalized(result.listedURL.path(QUrl::FullyDecoded));
    if (!folder) {
        finish(WebDAVError::of(WebDAVError::Kind::InvalidURL), false);
        return;
    }
    m_stack.append(Frame{path, *folder, depth, std::move(result.files), 0});
    advance();
}

std::optional<QString> WebDAVScan::childPath(const Frame &frame, const WebDAVFile &entry)
{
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
            const WebDAVFile &entry = frame.entries.at(frame.next++);
            if (entry.name().isEmpty() || entry.name() == u"."_s)
                continue;
            const std::optional<QString> child = childPath(frame, entry);
            if (!child)
                continue;
            if (entry.isDirectory()) {
                visit(*child, frame.depth + 1);
                return;
            }
            m_files.append(entry);
        }
        if (m_folderDone)
            m_folderDone();
        m_stack.removeLast();
    }
    finish(std::nullopt, true);
}

void WebDAVScan::finish(std::optional<WebDAVError> error, bool complete)
{
    m_stack.clear();
    dropListing();
    if (Done done = std::exchange(m_done, nullptr))
        done(Outcome{std::move(error), std::exchange(m_files, {}), m_unreadableFolders,
                     complete && m_unreadableFolders == 0});
}
