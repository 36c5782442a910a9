#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// An address kept for a long time by many records: a file on this machine as its path alone,
// any other address as a URL. A QUrl keeps its parts in a private record of about 200 bytes,
// which a library of 20,000 local songs would carry once per song; a path costs only its text
// (fromLocalFile shares the text it is given).
//
// url() gives back exactly the address it was made from. A plain value; any thread.
class CompactUrl
{
public:
    CompactUrl() = default;
    explicit CompactUrl(const std::optional<QUrl> &url);
    // The file at this absolute path; none for an empty path.
    static CompactUrl fromLocalFile(const QString &path);

    std::optional<QUrl> url() const;

private:
    std::variant<std::monostate, QString, QUrl> m_address;
};
