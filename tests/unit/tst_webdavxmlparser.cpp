/*
 * Tests for `WebDAVXMLParser`, which turns a PROPFIND multistatus body into a list of `WebDAVFile`
 * entries and resolves relative hrefs against the URL given to its constructor. The `response` and
 * `multistatus` helpers build bodies in the DAV namespace under the "D" prefix. The tests cover
 * names and paths taken from hrefs, slash and dot-segment handling, skipped broken escapes, the
 * `kMaxDepth` nesting limit and entity declarations. They also cover the raw-text fallback used
 * when the XML cannot be read; its log lines are expected word for word.
 */
#include "services/webdav/WebDAVXMLParser.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// `arg` with two arguments replaces both markers in one pass, so a "%2" inside an href is not
// taken for the props marker. Both strings go into the XML unescaped, so rows can place raw
// characters and entity references.
QByteArray response(const QString &href, const QString &props)
{
    return (u"<D:response><D:href>%1</D:href><D:propstat><D:prop>%2</D:prop>"
            "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"_s)
        .arg(href, props)
        .toUtf8();
}

QByteArray multistatus(const QByteArray &responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" + responses
        + "</D:multistatus>";
}

// Props text that marks an entry as a folder.
const QString kFolder = u"<D:resourcetype><D:collection/></D:resourcetype>"_s;

// Expected values for one parsed entry; size is 0 when no length is known.
struct Entry
{
    QString name;
    QString path;
    bool isDirectory;
    qint64 size;
};

} // namespace

// Needed so that `QList<Entry>` can be a QTest data column.
Q_DECLARE_METATYPE(QList<Entry>)

class TestWebDAVXMLParser : public QObject
{
    Q_OBJECT

private slots:
    void readsListings_data();
    void readsListings();
    void readsDatesAndTypes();
    void recognisesMultistatus_data();
    void recognisesMultistatus();
    void brokenReplyFallsBackToTheRawText();
    void brokenReplyReadsReferencesInHrefs_data();
    void brokenReplyReadsReferencesInHrefs();
};

void TestWebDAVXMLParser::readsListings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<Entry>>("entries");

    // A folder is known by its resourcetype. The display name is used when present, and the last
    // href segment otherwise. The size comes from getcontentlength and is 0 for folders without
    // one.
    QTest::addRow("folder and two files")
        << multistatus(response(u"/dav/Music/"_s, kFolder + u"<D:displayname>Music</D:displayname>"_s)
                       + response(u"/dav/Music/a.mp3"_s, u"<D:getcontentlength>12345</D:getcontentlength>"_s)
                       + response(u"/dav/Music/Album"_s, kFolder))
        << QList<Entry>{{u"Music"_s, u"/dav/Music/"_s, true, 0},
                        {u"a.mp3"_s, u"/dav/Music/a.mp3"_s, false, 12345},
                        {u"Album"_s, u"/dav/Music/Album"_s, true, 0}};
    // Names and paths are percent-decoded exactly once, so "%2525" becomes "%25" and not "%".
    QTest::addRow("name from the href, decoded once")
        << multistatus(response(u"/dav/Music/Song%20One.mp3"_s, QString())
                       + response(u"/dav/%2525.mp3"_s, QString()))
        << QList<Entry>{{u"Song One.mp3"_s, u"/dav/Music/Song One.mp3"_s, false, 0},
                        {u"%25.mp3"_s, u"/dav/%25.mp3"_s, false, 0}};
    QTest::addRow("display name differs from the href")
        << multistatus(response(u"/dav/x1.mp3"_s, u"<D:displayname>好歌</D:displayname>"_s))
        << QList<Entry>{{u"好歌"_s, u"/dav/x1.mp3"_s, false, 0}};
    // From a whole address only the path is kept, and the escaped "#" and "?" become literal
    // characters of the name.
    QTest::addRow("whole address as href")
        << multistatus(response(u"http://h:8080/dav/a%23b%3F.mp3"_s, QString()))
        << QList<Entry>{{u"a#b?.mp3"_s, u"/dav/a#b?.mp3"_s, false, 0}};
    // The root href gives an empty name.
    QTest::addRow("root href") << multistatus(response(u"/"_s, kFolder))
                               << QList<Entry>{{QString(), u"/"_s, true, 0}};
    // What npm webdav-server writes: whole addresses with raw "#" and "?" in the names.
    QTest::addRow("raw # and ? are part of the path")
        << multistatus(response(u"http://127.0.0.1:1900/dav/a%20#1?/"_s, kFolder + u"<D:displayname>a #1?</D:displayname>"_s)
                       + response(u"http://127.0.0.1:1900/dav/a%20#1?/b%20#2?.mp3"_s, QString())
                       + response(u"/dav/?.mp3"_s, QString()))
        << QList<Entry>{{u"a #1?"_s, u"/dav/a #1?/"_s, true, 0},
                        {u"b #2?.mp3"_s, u"/dav/a #1?/b #2?.mp3"_s, false, 0},
                        {u"?.mp3"_s, u"/dav/?.mp3"_s, false, 0}};
    QTest::addRow("raw spaces and letters")
        << multistatus(response(u"/dav/晴天 live.mp3"_s, QString()))
        << QList<Entry>{{u"晴天 live.mp3"_s, u"/dav/晴天 live.mp3"_s, false, 0}};
    QTest::addRow("relative hrefs resolve against the listed folder")
        << multistatus(response(u"b.mp3"_s, QString()) + response(u"dav/a.ogg"_s, QString())
                       + response(u"../up.mp3"_s, QString()) + response(u"/dav/x/../y.mp3"_s, QString()))
        << QList<Entry>{{u"b.mp3"_s, u"/dav/b.mp3"_s, false, 0},
                        {u"a.ogg"_s, u"/dav/dav/a.ogg"_s, false, 0},
                        {u"up.mp3"_s, u"/up.mp3"_s, false, 0},
                        {u"y.mp3"_s, u"/dav/y.mp3"_s, false, 0}};
    // Runs of slashes fold into one, and a folder keeps its trailing slash.
    QTest::addRow("empty segments are one slash")
        << multistatus(response(u"/dav//a.ogg"_s, QString()) + response(u"http://h/dav///子//b.ogg"_s, QString())
                       + response(u"/dav//sub//"_s, kFolder))
        << QList<Entry>{{u"a.ogg"_s, u"/dav/a.ogg"_s, false, 0},
                        {u"b.ogg"_s, u"/dav/子/b.ogg"_s, false, 0},
                        {u"sub"_s, u"/dav/sub/"_s, true, 0}};
    // An href that fails strict decoding drops its whole entry. This holds for lower-case "%zz"
    // too, and for "%C3%28", which is not valid UTF-8.
    QTest::addRow("broken escapes are skipped")
        << multistatus(response(u"/dav/%ZZ.mp3"_s, QString()) + response(u"http://host/dav/a%zz.ogg"_s, QString())
                       + response(u"/dav/%C3%28.mp3"_s, QString()) + response(u"/dav/ok.mp3"_s, QString()))
        << QList<Entry>{{u"ok.mp3"_s, u"/dav/ok.mp3"_s, false, 0}};
    // Elements are matched by the DAV namespace, whatever the prefix and in any case, including
    // the default namespace.
    QTest::addRow("prefixes and case")
        << QByteArray("<d:MULTISTATUS xmlns:d=\"DAV:\" xmlns:lp1=\"DAV:\"><d:Response><lp1:HREF>/a.mp3</lp1:HREF>"
                      "</d:Response><response xmlns=\"DAV:\"><href>/b.mp3</href></response></d:MULTISTATUS>")
        << QList<Entry>{{u"a.mp3"_s, u"/a.mp3"_s, false, 0}, {u"b.mp3"_s, u"/b.mp3"_s, false, 0}};
    // A length that does not parse as a number becomes 0, and the entry is kept.
    QTest::addRow("length that is no number")
        << multistatus(response(u"/a.mp3"_s, u"<D:getcontentlength>12k</D:getcontentlength>"_s))
        << QList<Entry>{{u"a.mp3"_s, u"/a.mp3"_s, false, 0}};
    // A blank or missing href drops the entry.
    QTest::addRow("response without href")
        << multistatus("<D:response><D:href>  </D:href></D:response><D:response></D:response>")
        << QList<Entry>{};
    QTest::addRow("blank lines before the declaration")
        << "\n\n  " + multistatus(response(u"/a.mp3"_s, QString()))
        << QList<Entry>{{u"a.mp3"_s, u"/a.mp3"_s, false, 0}};
    QTest::addRow("entity in a name")
        << multistatus(response(u"/r.mp3"_s, u"<D:displayname>Rock &amp; Roll</D:displayname>"_s))
        << QList<Entry>{{u"Rock & Roll"_s, u"/r.mp3"_s, false, 0}};
}

// The base URL serves for resolving relative hrefs; entries must come out in body order.
void TestWebDAVXMLParser::readsListings()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<Entry>, entries);
    WebDAVXMLParser parser(body, QUrl(u"http://h/dav/"_s));
    const QList<WebDAVFile> files = parser.parse();
    QVERIFY(parser.isMultistatus());
    QCOMPARE(files.size(), entries.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QCOMPARE(files[i].name(), entries[i].name);
        QCOMPARE(files[i].path(), entries[i].path);
        QCOMPARE(files[i].isDirectory(), entries[i].isDirectory);
        QCOMPARE(files[i].size(), entries[i].size);
    }
}

// Without a base URL, the RFC 1123 date is read as UTC, while the ISO form is not accepted and
// leaves no date. The content type is optional, and ids differ between paths.
void TestWebDAVXMLParser::readsDatesAndTypes()
{
    WebDAVXMLParser parser(
        multistatus(response(u"/a.mp3"_s, u"<D:getlastmodified>Tue, 15 Nov 1994 12:45:26 GMT</D:getlastmodified>"
                                          "<D:getcontenttype>audio/mpeg</D:getcontenttype>"_s)
                    + response(u"/b.mp3"_s, u"<D:getlastmodified>1994-11-15T12:45:26Z</D:getlastmodified>"_s)),
        QUrl());
    const QList<WebDAVFile> files = parser.parse();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].modifiedDate(), QDateTime(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC));
    QCOMPARE(files[0].contentType(), u"audio/mpeg"_s);
    QVERIFY(!files[1].modifiedDate());
    QVERIFY(!files[1].contentType());
    QVERIFY(files[0].id() != files[1].id());
}

// Only a multistatus root within the depth limit counts; HTML pages, plain text and an empty body
// do not.
void TestWebDAVXMLParser::recognisesMultistatus_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("multistatus");
    QTest::addRow("empty listing") << multistatus({}) << true;
    QTest::addRow("HTML page") << QByteArray("<html><body><h1>Login</h1></body></html>") << false;
    QTest::addRow("broken HTML") << QByteArray("<html><body><br><p>hi</body></html>") << false;
    QTest::addRow("plain text") << QByteArray("OK") << false;
    QTest::addRow("nothing") << QByteArray() << false;
    // response, propstat and prop hold the nesting: the deepest element sits at kMaxDepth.
    const int allowed = WebDAVXMLParser::kMaxDepth - 4;
    // Three levels are taken by the response elements themselves, one by multistatus and the rest
    // by `allowed` nested elements, which puts the deepest at `kMaxDepth`. One more must fail.
    QTest::addRow("nesting as deep as a listing may go")
        << multistatus(response(u"/a.mp3"_s, QString::fromLatin1(QByteArray("<D:x>").repeated(allowed)
                                                                 + QByteArray("</D:x>").repeated(allowed))))
        << true;
    QTest::addRow("one level deeper")
        << multistatus(response(u"/a.mp3"_s, QString::fromLatin1(QByteArray("<D:x>").repeated(allowed + 1)
                                                                 + QByteArray("</D:x>").repeated(allowed + 1))))
        << false;
    QTest::addRow("a million levels")
        << multistatus("<D:response><D:href>/a.mp3</D:href>" + QByteArray("<D:x>").repeated(1000000)
                       + QByteArray("</D:x>").repeated(1000000) + "</D:response>")
        << false;
    // A DTD with an external entity is still read as a multistatus. The slot's loop checks that no
    // path carries text from the named file.
    QTest::addRow("external entity is not fetched")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                      "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&e;</D:href></D:response></D:multistatus>")
        << true;
    // Each entity ten of the one before: a few hundred bytes that would fill the memory.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY l0 \"ha\">";
    // Each entity lN holds ten references to l(N-1), so l9 would expand to 10^9 copies of "ha".
    for (int level = 1; level <= 9; ++level)
        laughs += QByteArray("<!ENTITY l%1 \"").replace("%1", QByteArray::number(level))
            + QByteArray("&l%1;").replace("%1", QByteArray::number(level - 1)).repeated(10) + "\">";
    QTest::addRow("entity with a value is refused")
        << laughs + "]><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/&l9;.mp3</D:href></D:response>"
                    "</D:multistatus>"
        << false;
}

void TestWebDAVXMLParser::recognisesMultistatus()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, multistatus);
    // An empty body logs this line, which the test must absorb.
    if (body.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, "⚠️ WebDAV XML: 数据为空");
    WebDAVXMLParser parser(body, QUrl());
    const QList<WebDAVFile> files = parser.parse();
    QCOMPARE(parser.isMultistatus(), multistatus);
    for (const WebDAVFile &file : files)
        QVERIFY(!file.path().contains(u"root:"_s));
}

// Swapping the closing tag for an unclosed response breaks the XML, so the raw-text fallback runs.
// It reports 3 items, without the unterminated "cut.mp3". It still counts as multistatus, decodes
// "%20", gives size 0, and treats the trailing-slash "/dav/Sub/" as a folder even without a
// resourcetype.
void TestWebDAVXMLParser::brokenReplyFallsBackToTheRawText()
{
    const QByteArray body = multistatus(response(u"/dav/"_s, kFolder) + response(u"/dav/a%20b.mp3"_s, QString())
                                        + response(u"/dav/Sub/"_s, QString()))
                                .replace("</D:multistatus>", "<D:response><D:href>/dav/cut.mp3</D:href>");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^❌ WebDAV XML 解析错误: "_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^❌ WebDAV XML 解析失败: "_s));
    QTest::ignoreMessage(QtInfoMsg, "📡 尝试备用解析方法...");
    QTest::ignoreMessage(QtInfoMsg, "📡 备用解析找到 3 个项目");
    WebDAVXMLParser parser(body, QUrl());
    const QList<WebDAVFile> files = parser.parse();
    QVERIFY(parser.isMultistatus());
    QCOMPARE(files.size(), 3);
    QCOMPARE(files[0].name(), u"dav"_s);
    QVERIFY(files[0].isDirectory());
    QCOMPARE(files[1].path(), u"/dav/a b.mp3"_s);
    QCOMPARE(files[1].size(), 0);
    QVERIFY(files[2].isDirectory());
}

// The fallback must turn XML references in an href into characters as an XML reader does: the five
// named ones, decimal, lower-case hex with leading zeros, and code points beyond the basic plane.
// Rows marked not well formed would stop an XML reader, so there only the fallback is checked, and
// it leaves the text as written.
void TestWebDAVXMLParser::brokenReplyReadsReferencesInHrefs_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("wellFormed");

    QTest::addRow("ampersand") << u"/dav/Rock &amp; Roll.mp3"_s << u"/dav/Rock & Roll.mp3"_s << true;
    QTest::addRow("the other four") << u"/dav/&lt;&gt;&quot;&apos;.mp3"_s << u"/dav/<>\"'.mp3"_s << true;
    QTest::addRow("decimal") << u"/dav/a&#38;b.mp3"_s << u"/dav/a&b.mp3"_s << true;
    QTest::addRow("hexadecimal, leading zeros") << u"/dav/&#x4E2D;&#x00000056;.mp3"_s << u"/dav/中V.mp3"_s << true;
    QTest::addRow("beyond the basic plane") << u"/dav/&#x1F3B5;.flac"_s << u"/dav/🎵.flac"_s << true;
    // References are replaced before percent-decoding. "%26amp;&amp;%20x" first becomes
    // "%26amp;&%20x", then "&amp;& x", with no second pass.
    QTest::addRow("reference, then escapes, decoded once") << u"/dav/%26amp;&amp;%20x.mp3"_s << u"/dav/&amp;& x.mp3"_s
                                                            << true;
    // What breaks the reply in the first place: these stay as written.
    QTest::addRow("raw ampersand") << u"/dav/a & b.mp3"_s << u"/dav/a & b.mp3"_s << false;
    QTest::addRow("unknown entity") << u"/dav/&nbsp;.mp3"_s << u"/dav/&nbsp;.mp3"_s << false;
    QTest::addRow("no character") << u"/dav/&#0;&#xD800;&#x110000;.mp3"_s << u"/dav/&#0;&#xD800;&#x110000;.mp3"_s
                                   << false;
    QTest::addRow("capital X") << u"/dav/&#X26;.mp3"_s << u"/dav/&#X26;.mp3"_s << false;
    QTest::addRow("no semicolon") << u"/dav/&amp.mp3"_s << u"/dav/&amp.mp3"_s << false;
}

// A song's address comes from the path its href names: the fallback reads the same path from an
// href as an XML reader does, or the song's address would be another file.
void TestWebDAVXMLParser::brokenReplyReadsReferencesInHrefs()
{
    QFETCH(QString, href);
    QFETCH(QString, path);
    QFETCH(bool, wellFormed);
    // When the listing is well formed, the XML reader's path sets the expectation that the
    // fallback must then meet.
    const QByteArray listing = multistatus(response(u"/dav/"_s, kFolder) + response(href, QString()));
    if (wellFormed) {
        WebDAVXMLParser parser(listing, QUrl(u"http://h/dav/"_s));
        const QList<WebDAVFile> files = parser.parse();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[1].path(), path);
    }
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^❌ WebDAV XML 解析错误: "_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^❌ WebDAV XML 解析失败: "_s));
    QTest::ignoreMessage(QtInfoMsg, "📡 尝试备用解析方法...");
    QTest::ignoreMessage(QtInfoMsg, "📡 备用解析找到 2 个项目");
    // Cut off before its end, the reply is no XML at all.
    WebDAVXMLParser parser(listing.chopped(QByteArrayView("</D:multistatus>").size()), QUrl(u"http://h/dav/"_s));
    const QList<WebDAVFile> files = parser.parse();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[1].path(), path);
}

QTEST_GUILESS_MAIN(TestWebDAVXMLParser)
#include "tst_webdavxmlparser.moc"
