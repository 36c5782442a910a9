#include "models/CompactUrl.h"

CompactUrl::CompactUrl(const std::optional<QUrl> &url)
{
    if (!url)
        return;
    // Only an address that its path makes again is kept as the path: a file address with a host,
    // a query or a fragment stays whole.
    if (url->isLocalFile()) {
        QString path = url->toLocalFile();
        if (!path.isEmpty() && QUrl::fromLocalFile(path) == *url) {
            // The path is built by appending, with room to spare; kept for long, it gives it back.
            path.squeeze();
            m_address = std::move(path);
            return;
        }
    }
    m_address = *url;
}

CompactUrl CompactUrl::fromLocalFile(const QString &path)
{
    CompactUrl compact;
    if (!path.isEmpty())
        compact.m_address = path;
    return compact;
}

std::optional<QUrl> CompactUrl::url() const
{
    if (const QString *path = std::get_if<QString>(&m_address))
        return QUrl::fromLocalFile(*path);
    if (const QUrl *url = std::get_if<QUrl>(&m_address))
        return *url;
    return std::nullopt;
}
