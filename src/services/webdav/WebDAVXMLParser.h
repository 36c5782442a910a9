#pragma once

#include "models/WebDAVFile.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

// Reads a WebDAV multistatus reply into its entries, in document order, the listed folder's own
// entry among them. Element names are compared by their local name in lower case, whatever the
// prefix ("D:href", "lp1:href", "href" under a default namespace).
//
// A reply the XML reader rejects goes to a fallback that picks "D:response" blocks and their hrefs
// out of the raw text, so a slightly broken listing still gives its names and paths.
//
// Paths come from the hrefs, percent-decoded once; an href that is a whole address gives its path.
// External entities are never fetched. One parser per reply, used once, on any one thread.
class WebDAVXMLParser
{
public:
    WebDAVXMLParser(QByteArray data, QUrl baseURL);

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
