/*
 * Parses a response head from the start of the bytes given: the status line, then field lines up
 * to a blank one, with folded continuation lines joined to the field before them. Parsing looks at
 * no more than kMaxSize bytes, and value and has look fields up by name regardless of case.
 */
#include "platform/http/HttpResponseHead.h"

#include <algorithm>

namespace {

bool isToken(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        // These are the token characters allowed in HTTP field names; a name with a space or any
        // other character fails the head.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!allowed)
            return false;
    }
    return true;
}

// "HTTP/1.x 207 Multi-Status": the status, or 0.
int statusOf(QByteArrayView line)
{
    // "HTTP/1.1 200" is the shortest line accepted, 12 bytes, with the three digits at 9 to 11.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ')
        return 0;
    const QByteArrayView code = line.sliced(9, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Only a space and a reason phrase may follow the code, so "HTTP/1.1 2000" gives 0.
    if (line.size() > 12 && line.at(12) != ' ')
        return 0;
    const int status = code.toInt();
    return status >= 100 && status <= 599 ? status : 0;
}

} // namespace

QByteArray HttpResponseHead::value(QByteArrayView name) const
{
    // Repeated fields are joined in order: two Vary lines "a" and "b" give "a, b". An absent field
    // gives an empty array, so has tells it from an empty value.
    QByteArray joined;
    for (const auto &[fieldName, fieldValue] : fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += fieldValue;
    }
    return joined;
}

bool HttpResponseHead::has(QByteArrayView name) const
{
    return std::any_of(fields.cbegin(), fields.cend(), [name](const QPair<QByteArray, QByteArray> &field) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

HttpResponseHead::Parsed HttpResponseHead::parse(QByteArrayView bytes, HttpResponseHead &head)
{
    // Each call starts over from the first byte, so the caller passes everything received so far.
    head = HttpResponseHead();
    const QByteArrayView window = bytes.first(std::min(bytes.size(), kMaxSize));
    qsizetype start = 0;
    bool first = true;
    while (true) {
        const qsizetype end = window.indexOf('\n', start);
        // With no line end within kMaxSize, the head is malformed once more bytes than that have
        // come; otherwise more bytes are needed.
        if (end < 0)
            return {bytes.size() > kMaxSize ? Read::Malformed : Read::Incomplete, 0};
        QByteArrayView line = window.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        if (first) {
            head.status = statusOf(line);
            if (head.status == 0)
                return {Read::Malformed, 0};
            first = false;
            continue;
        }
        if (line.isEmpty())
            return {Read::Complete, start};
        if (line.front() == ' ' || line.front() == '\t') {
            if (head.fields.isEmpty())
                return {Read::Malformed, 0};
            // A continuation line, one starting with a space or tab, joins the previous value with
            // one space.
            head.fields.last().second += ' ' + line.trimmed().toByteArray();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || !isToken(line.first(colon)))
            return {Read::Malformed, 0};
        head.fields.append({line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
}
