#pragma once

#include "models/WebDAVFile.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

// Reads a WebDAV multistatus reply into its entries, in document order, the listed folder's own
// entry among them. Element names are compared by their local name in lower case, whatever the
// prefix ("D:href", "lp1:href", "href" under a default namespace).
//
// A reply that is no well-formed XML goes to a fallback that picks "D:response" blocks and their hrefs
// out of the raw text, so a slightly broken listing still gives its names and paths.
//
// Paths come from the hrefs resolved against the listed address (RFC 3986) and percent-decoded
// once; "#" and "?" in an href are part of the name. An href that does not resolve to a path (a
// broken escape) is skipped. Elements nested deeper than kMaxDepth make the reply no listing at
// all: no real listing comes near, and reading on would only cost time.
// External entities are never fetched; a reply that declares an entity with a value is no listing. One parser per reply, used once, on any one thread.
class WebDAVXMLParser
{
public:
    static constexpr int kMaxDepth = 64;

    // listedURL: the address the listing was read from (after redirects).
    WebDAVXMLParser(QByteArray data, QUrl listedURL);

    QList<WebDAVFile> parse();
    // After parse(): the document's root element is a WebDAV multistatus. A 2xx reply without
    // one (an HTML page, a login form, nothing) is no folder listing.
    bool isMultistatus() const { return m_isMultistatus; }

private:
    QList<WebDAVFile> parseAlternative() const;

    QByteArray m_data;
    QUrl m_baseURL;
    bool m_isMultistatus = false;
};
