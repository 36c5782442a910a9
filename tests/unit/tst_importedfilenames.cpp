/*
 * Table-driven QtTest cases fix the naming scheme for imported copies. stableHash is expected to
 * give 16 upper-case hex digits, copyName puts that hash and an underscore before the picked name,
 * originalName strips such a prefix again, and cleanFileName turns a file name into a title. Each
 * *_data method declares columns and rows, and QtTest runs the paired method once per row, reading
 * the values with QFETCH. Most rows cover edge cases: which prefixes count, which separators and
 * spaces are dropped, and what is left alone.
 */
#include "services/import/ImportedFileNames.h"

#include <QRegularExpression>
#include <QTest>

class TestImportedFileNames : public QObject
{
    Q_OBJECT

private slots:
    void stableHashIsTheDigestPrefix_data();
    void stableHashIsTheDigestPrefix();
    void originalNameStripsOnlyTheDigestPrefix_data();
    void originalNameStripsOnlyTheDigestPrefix();
    void copyNameRoundTrips_data();
    void copyNameRoundTrips();
    void cleanFileNameMakesTheTitle_data();
    void cleanFileNameMakesTheTitle();
};

void TestImportedFileNames::stableHashIsTheDigestPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hash");
    // Each expectation has 16 hex digits, so it covers the first 8 digest bytes; the empty row
    // checks that empty input still gives a full-length id.
    QTest::addRow("abc") << "abc" << "BA7816BF8F01CFEA";
    QTest::addRow("empty") << "" << "E3B0C44298FC1C14";
    // Composed and decomposed forms are different bytes, hence different ids.
    QTest::addRow("composed é") << QStringLiteral("\u00e9") << QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("\xc3\xa9"), QCryptographicHash::Sha256).left(8).toHex().toUpper());
    // Both expectations are computed here from explicit UTF-8 bytes, so these rows hold only if
    // stableHash hashes the UTF-8 encoding without normalising it first.
    QTest::addRow("decomposed é") << QStringLiteral("e\u0301") << QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("e\xcc\x81"), QCryptographicHash::Sha256).left(8).toHex().toUpper());
}

void TestImportedFileNames::stableHashIsTheDigestPrefix()
{
    QFETCH(QString, text);
    QFETCH(QString, hash);
    const QString result = ImportedFileNames::stableHash(text);
    QCOMPARE(result, hash);
    // The pattern check holds the format for every row, the computed ones included.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(result).hasMatch());
}

void TestImportedFileNames::originalNameStripsOnlyTheDigestPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");
    QTest::addRow("upper-case prefix") << "BA7816BF8F01CFEA_song.mp3" << "song.mp3";
    // The prefix is recognised in either case, but only as exactly 16 hex digits followed by an
    // underscore: 15 digits, 17 digits or a G leave the name as it is.
    QTest::addRow("lower-case prefix") << "ba7816bf8f01cfea_song.mp3" << "song.mp3";
    QTest::addRow("15 digits") << "BA7816BF8F01CFE_song.mp3" << "BA7816BF8F01CFE_song.mp3";
    QTest::addRow("17 digits") << "BA7816BF8F01CFEA0_song.mp3" << "BA7816BF8F01CFEA0_song.mp3";
    QTest::addRow("letter beyond F") << "BA7816BF8F01CFEG_song.mp3" << "BA7816BF8F01CFEG_song.mp3";
    QTest::addRow("no underscore") << "song.mp3" << "song.mp3";
    // Only the underscore right after the prefix is consumed.
    QTest::addRow("later underscores stay") << "BA7816BF8F01CFEA_a_b_c.mp3" << "a_b_c.mp3";
    QTest::addRow("only the prefix") << "BA7816BF8F01CFEA_" << "";
    // Full-width digits and letters, lower-case ｅａ included, count as hex digits, while a
    // full-width Ｇ still does not.
    QTest::addRow("full-width prefix") << QStringLiteral("ＢＡ７８１６ＢＦ８Ｆ０１ＣＦｅａ_歌.mp3") << QStringLiteral("歌.mp3");
    QTest::addRow("full-width letter beyond F") << QStringLiteral("ＢＡ７８１６ＢＦ８Ｆ０１ＣＦＥＧ_歌.mp3")
                                                << QStringLiteral("ＢＡ７８１６ＢＦ８Ｆ０１ＣＦＥＧ_歌.mp3");
}

void TestImportedFileNames::originalNameStripsOnlyTheDigestPrefix()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QCOMPARE(ImportedFileNames::originalName(name), original);
}

void TestImportedFileNames::copyNameRoundTrips_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addRow("chinese and emoji") << QStringLiteral("晴天 🌞.mp3");
    QTest::addRow("hash and percent") << QStringLiteral("#1 100%.flac");
    QTest::addRow("leading dot") << QStringLiteral(".hidden.m4a");
    // A picked name that already has a valid prefix must still round-trip, because originalName
    // removes only the one prefix that copyName added.
    QTest::addRow("name that looks like a copy") << QStringLiteral("BA7816BF8F01CFEA_x.mp3");
}

void TestImportedFileNames::copyNameRoundTrips()
{
    QFETCH(QString, picked);
    const QString copy = ImportedFileNames::copyName(picked);
    // The picked name goes in unescaped, so '#', '%', a leading dot and non-ASCII text pass
    // through unchanged.
    QCOMPARE(copy, ImportedFileNames::stableHash(picked) + QLatin1Char('_') + picked);
    QCOMPARE(ImportedFileNames::originalName(copy), picked);
}

void TestImportedFileNames::cleanFileNameMakesTheTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // The extension after the last dot goes, then the leading digits, then one separator with its
    // spaces: "03 - Night Drive" becomes "Night Drive".
    QTest::addRow("track and dash") << "03 - Night Drive.flac" << "Night Drive";
    QTest::addRow("track and full stop") << "1. Paper Boats.mp3" << "Paper Boats";
    QTest::addRow("em dash after digits") << QStringLiteral("12\u2014Harbour Lights.m4a") << "Harbour Lights";
    // A leading UUID and underscore are removed first, then the track number 05 and its space.
    QTest::addRow("uuid then track") << "6B1D2E3F-0A4C-4D5E-8F90-1A2B3C4D5E6F_05 Lantern.mp3" << "Lantern";
    // Only one UUID is removed, so the second keeps its underscore.
    QTest::addRow("two uuids keep the second")
        << "6B1D2E3F-0A4C-4D5E-8F90-1A2B3C4D5E6F_CB1D2E3F-0A4C-4D5E-8F90-1A2B3C4D5E6F_x.mp3"
        << "CB1D2E3F-0A4C-4D5E-8F90-1A2B3C4D5E6F_x";
    QTest::addRow("artist dash title stays") << "Some Artist - Some Song.mp3" << "Some Artist - Some Song";
    QTest::addRow("only the last dot") << "Band feat. Guest - Song.mp3" << "Band feat. Guest - Song";
    // An underscore is not a separator, so only "07" goes and "_Quiet Room" is left.
    QTest::addRow("underscore is no separator") << "07_Quiet Room.wav" << "_Quiet Room";
    // Leading digits go even when they belong to the title.
    QTest::addRow("digits of a real title") << "365 Days.ogg" << "Days";
    QTest::addRow("full-width digits") << QStringLiteral("\uff10\uff13 Tide Pool.mp3") << "Tide Pool";
    // Only one dash is taken: "01 -- Echo" loses "01 -" and the space.
    QTest::addRow("one dash only") << "01 -- Echo.mp3" << "- Echo";
    // A digest prefix is not stripped here.
    QTest::addRow("digest prefix stays") << "A1B2C3D4E5F60718_Song.mp3" << "A1B2C3D4E5F60718_Song";
    // Without an extension the last dot still cuts, so "Vol. 2 Intro" keeps only "Vol".
    QTest::addRow("no extension") << "Vol. 2 Intro" << "Vol";
    // A leading space stops the track-number rule and is then trimmed.
    QTest::addRow("leading space") << " 07 Song.mp3" << "07 Song";
    QTest::addRow("digits only") << "42.mp3" << "";
    QTest::addRow("dot only") << ".mp3" << "";
    QTest::addRow("ideographic spaces trimmed") << QStringLiteral("\u3000晴天\u3000.mp3") << QStringLiteral("晴天");
    // Ideographic spaces are trimmed but a line break is kept, unlike QString::trimmed(), which
    // would drop both.
    QTest::addRow("line break not trimmed") << QStringLiteral("Song\n.mp3") << QStringLiteral("Song\n");
    // A dot followed by a combining mark is not taken as the extension dot.
    QTest::addRow("dot with combining mark") << QStringLiteral("Song.\u0301x") << QStringLiteral("Song.\u0301x");
}

void TestImportedFileNames::cleanFileNameMakesTheTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(ImportedFileNames::cleanFileName(name), title);
}

QTEST_GUILESS_MAIN(TestImportedFileNames)
#include "tst_importedfilenames.moc"
