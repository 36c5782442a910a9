/*
 * Builds a song by each of three roads: a music-folder MediaItem, an import's tag extraction and a
 * WebDAV scan. It then checks the source the song carries. songRoads maps each road's name to a
 * builder given a scratch folder. Each data row pairs a road with a stored form and the expected
 * Song::Source. The test builds the song, optionally writes and reads it back as JSON or through
 * the imported song index, and compares the id, the source and the isImported/isWebDAV flags.
 */
#include "models/MediaItem.h"
#include "models/SharedTexts.h"
#include "models/Song.h"
#include "models/WebDAVConfig.h"
#include "models/WebDAVFile.h"
#include "platform/MetadataReader.h"
#include "services/import/ImportedSongIndex.h"
#include "services/import/TagExtractor.h"
#include "services/webdav/WebDAVSongIds.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every road by which a song is made, given a scratch folder.
using SongRoad = std::function<Song(const QString &folder)>;

// Built once on first use. Only the import road uses the folder it is given.
const QMap<QString, SongRoad> &songRoads()
{
    static const QMap<QString, SongRoad> roads{
        {u"music folder"_s,
         [](const QString &) {
             // Only the ids, title and date are set. The rest of the item and the SharedTexts stay
             // default.
             MediaItem item;
             item.persistentID = 42;
             item.albumPersistentID = 7;
             item.title = u"晴天"_s;
             item.dateAdded = QDateTime::currentDateTimeUtc();
             SharedTexts texts;
             return Song::fromMediaItem(item, texts);
         }},
        {u"import"_s,
         [](const QString &folder) {
             const QString audio = folder + u"/晴天.mp3"_s;
             QFile file(audio);
             // If the file cannot be written, a default Song comes back, and the test's non-empty
             // id check fails for it.
             if (!file.open(QIODevice::WriteOnly))
                 return Song();
             // The bytes are not audio, and a default AssetMetadata is passed, so the path and
             // file name are all that shape this song.
             file.write("not really audio");
             file.close();
             // This is the same metadata folder the ImportIndex form later saves its index into.
             QDir(folder).mkpath(u"metadata"_s);
             return TagExtractor(folder + u"/metadata"_s).songFromMetadata(AssetMetadata{}, audio, u"晴天.mp3"_s);
         }},
        {u"WebDAV scan"_s,
         [](const QString &) {
             // A fresh random id for each config.
             const WebDAVConfig server(QUuid::createUuid(), u"家里"_s, u"https://dav.example.org"_s, std::nullopt,
                                       u"小明"_s);
             return WebDAVSongIds::songFor(server, WebDAVFile(u"晴天.flac"_s, u"/音乐/晴天.flac"_s, false, 10),
                                           u"secret"_s, QDateTime::currentDateTimeUtc());
         }},
    };
    return roads;
}

// None keeps the song as made. Json writes and reads it back. ImportIndex saves it and loads it
// through ImportedSongIndex.
enum class StoredForm { None, Json, ImportIndex };

} // namespace

// A song carries the source its road gave it, and keeps it through each form it is stored in.
class TestSongSource : public QObject
{
    Q_OBJECT

private slots:
    void songsKeepTheSourceTheirRoadGave_data();
    void songsKeepTheSourceTheirRoadGave();
};

void TestSongSource::songsKeepTheSourceTheirRoadGave_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<StoredForm>("form");
    QTest::addColumn<Song::Source>("source");

    QTest::addRow("music folder, as made") << u"music folder"_s << StoredForm::None << Song::Source::MusicFolder;
    QTest::addRow("music folder, JSON") << u"music folder"_s << StoredForm::Json << Song::Source::MusicFolder;
    QTest::addRow("import, as made") << u"import"_s << StoredForm::None << Song::Source::Imported;
    QTest::addRow("import, JSON") << u"import"_s << StoredForm::Json << Song::Source::Imported;
    // Only imported songs are stored in the import index, so that form has one row.
    QTest::addRow("import, import index") << u"import"_s << StoredForm::ImportIndex << Song::Source::Imported;
    QTest::addRow("WebDAV scan, as made") << u"WebDAV scan"_s << StoredForm::None << Song::Source::WebDAV;
    QTest::addRow("WebDAV scan, JSON") << u"WebDAV scan"_s << StoredForm::Json << Song::Source::WebDAV;
}

void TestSongSource::songsKeepTheSourceTheirRoadGave()
{
    QFETCH(QString, road);
    QFETCH(StoredForm, form);
    QFETCH(Song::Source, source);
    // A fresh home for each row, so files and indexes from one row do not reach the next.
    TestHome home;

    // road must be a key of songRoads; the value for any other name is an empty function.
    const Song made = songRoads().value(road)(home.path());
    QVERIFY(!made.id().isEmpty());
    Song kept = made;
    switch (form) {
    case StoredForm::None:
        break;
    case StoredForm::Json: {
        const auto written = made.toJson();
        QVERIFY(written.ok());
        const auto read = Song::fromJson(written.value());
        QVERIFY2(read.ok(), qPrintable(read.error()));
        kept = read.value();
        break;
    }
    case StoredForm::ImportIndex: {
        ImportedSongIndex index(home.path() + u"/metadata"_s);
        // Saves a list of just this song; loading must give back exactly one.
        QVERIFY(index.save({made}));
        const ImportedSongIndex::LoadResult loaded = index.load();
        QVERIFY(loaded.songs && loaded.songs->size() == 1);
        kept = loaded.songs->constFirst();
        break;
    }
    }
    QCOMPARE(kept.id(), made.id());
    QCOMPARE(kept.source(), source);
    // The two flags must agree with the source: each is true for its own source only.
    QCOMPARE(kept.isImported(), source == Song::Source::Imported);
    QCOMPARE(kept.isWebDAV(), source == Song::Source::WebDAV);
}

QTEST_GUILESS_MAIN(TestSongSource)
#include "tst_songsource.moc"
