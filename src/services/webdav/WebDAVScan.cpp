#include "services/webdav/WebDAVScan.h"

#include <QDebug>
#include <QPointer>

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

void WebDAVScan::visit(const QString &path, int depth)
{
    if (depth >= kMaxDepth) {
        qInfo().noquote() << u"⚠️ WebDAV: 达到最大递归深度 - "_s + path;
        advance();
        return;
    }
    QPointer<WebDAVScan> self(this);
    m_lister(path, [self, path, depth](PropfindResult result) {
        if (!self)
            return;
        if (result.error) {
            self->finish(result.error);
            return;
        }
        self->m_stack.append(Frame{path, depth, std::move(result.files), 0});
        self->advance();
    });
}

std::optional<QString> WebDAVScan::childPath(const Frame &frame, const WebDAVFile &entry) const
{
    const std::optional<QString> entryPath = normalized(entry.path());
    const std::optional<QString> base = normalized(m_config.basePath());
    if (!entryPath || !base)
        return std::nullopt;
    const QString folder = joined(*base, frame.path);
    if (*entryPath == folder)
        return std::nullopt;
    const QString folderPrefix = folder.isEmpty() ? QString() : folder + u'/';
    if (!entryPath->startsWith(folderPrefix))
        return std::nullopt;
    const QString baseRelative = base->isEmpty() ? *entryPath : entryPath->mid(base->size() + 1);
    if (baseRelative.isEmpty())
        return std::nullopt;
    return baseRelative;
}

void WebDAVScan::advance()
{
    while (!m_stack.isEmpty()) {
        Frame &frame = m_stack.last();
        while (frame.next < frame.entries.size()) {
            const WebDAVFile entry = frame.entries.at(frame.next++);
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
    finish(std::nullopt);
}

void WebDAVScan::finish(std::optional<WebDAVError> error)
{
    m_stack.clear();
    if (Done done = std::exchange(m_done, nullptr))
        done(std::move(error), error ? QList<WebDAVFile>() : std::exchange(m_files, {}));
}
