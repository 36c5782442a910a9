/*
 * Tests MusicPlatform and OnlineSong. They cover reading a platform from its raw string, the fixed
 * order of platforms and how each one steps to the next, and equality and hashing by id plus
 * platform. They also check how APIConfigService builds play, cover and lyric addresses from a
 * song, and JSON writing and strict reading. Each data-driven slot has a _data function that adds
 * one row per case; the slot then fetches those columns and checks that single case.
 */
#include "models/OnlineSong.h"
#include "platform/DefaultsStore.h"
#include "services/online/APIConfigService.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestOnlineSong : public QObject
{
    Q_OBJECT

private slots:
    void platformsByRawValue_data();
    void platformsByRawValue();
    void platformsFollowEachOtherInACircle();
    void sameSongMeansSameIdAndPlatform_data();
    void sameSongMeansSameIdAndPlatform();
    void addressesComeFromIdAndPlatformThroughTheCurrentSetting();
    void jsonRoundTripKeepsEveryField();
    void jsonWithAMissingOrMistypedKeyFails_data();
    void jsonWithAMissingOrMistypedKeyFails();
};

void TestOnlineSong::platformsByRawValue_data()
{
    QTest::addColumn<QString>("rawValue");
    QTest::addColumn<int>("platform"); // -1: none
    QTest::addColumn<QString>("displayName");

    QTest::addRow("netease") << QStringLiteral("netease") << int(MusicPlatform::netease) << QStringLiteral("网易云");
    QTest::addRow("kuwo") << QStringLiteral("kuwo") << int(MusicPlatform::kuwo) << QStringLiteral("酷我");
    QTest::addRow("qq") << QStringLiteral("qq") << int(MusicPlatform::qq) << QStringLiteral("QQ音乐");
    // Lookup is case-sensitive and accepts only raw values. "QQ", a display name such as "酷我" and
    // an empty string all give no platform.
    QTest::addRow("capitals") << QStringLiteral("QQ") << -1 << QString();
    QTest::addRow("display name") << QStringLiteral("酷我") << -1 << QString();
    QTest::addRow("empty") << QString() << -1 << QString();
}

void TestOnlineSong::platformsByRawValue()
{
    QFETCH(QString, rawValue);
    QFETCH(int, platform);
    QFETCH(QString, displayName);

    const std::optional<MusicPlatform> read = MusicPlatform::fromRawValue(rawValue);
    // A negative platform marks text that must not name a platform, so the slot only checks that
    // nothing came back.
    if (platform < 0) {
        QVERIFY(!read.has_value());
        return;
    }
    QVERIFY(read.has_value());
    QCOMPARE(read->value(), MusicPlatform::Case(platform));
    // The raw value read back equals the input, so fromRawValue and rawValue undo each other for
    // every known platform.
    QCOMPARE(read->rawValue(), rawValue);
    QCOMPARE(read->displayName(), displayName);
}

void TestOnlineSong::platformsFollowEachOtherInACircle()
{
    const QList<MusicPlatform> all = MusicPlatform::allCases();
    // allCases gives netease, kuwo, qq in that order, and nextPlatform steps through the same
    // order, wrapping from qq back to netease.
    QCOMPARE(all, (QList<MusicPlatform>{MusicPlatform::netease, MusicPlatform::kuwo, MusicPlatform::qq}));
    QCOMPARE(MusicPlatform(MusicPlatform::netease).nextPlatform(), MusicPlatform::kuwo);
    QCOMPARE(MusicPlatform(MusicPlatform::kuwo).nextPlatform(), MusicPlatform::qq);
    QCOMPARE(MusicPlatform(MusicPlatform::qq).nextPlatform(), MusicPlatform::netease);

    // Chart lists are kept per platform, in either kind of map.
    QMap<MusicPlatform, QString> ordered{{MusicPlatform::qq, u"c"_s}, {MusicPlatform::netease, u"a"_s}};
    ordered.insert(MusicPlatform::kuwo, u"b"_s);
    ordered.insert(MusicPlatform::qq, u"c2"_s);
    // QMap sorts keys by MusicPlatform's ordering, which matches allCases even though qq was
    // inserted first. Inserting qq a second time replaced "c" with "c2", so three keys remain.
    QCOMPARE(ordered.keys(), all);
    QCOMPARE(ordered.values(), (QStringList{u"a"_s, u"b"_s, u"c2"_s}));
    QHash<MusicPlatform, int> hashed{{MusicPlatform::kuwo, 1}};
    // Inserting kuwo twice into the QHash keeps one entry holding the last value, which shows that
    // qHash and equality agree for platforms.
    hashed.insert(MusicPlatform::kuwo, 2);
    QCOMPARE(hashed.size(), 1);
    QCOMPARE(hashed.value(MusicPlatform::kuwo), 2);
}

void TestOnlineSong::sameSongMeansSameIdAndPlatform_data()
{
    QTest::addColumn<OnlineSong>("a");
    QTest::addColumn<OnlineSong>("b");
    QTest::addColumn<bool>("same");

    const OnlineSong song(QStringLiteral("186016"), QStringLiteral("晴天"), QStringLiteral("周杰伦"),
                          QStringLiteral("叶惠美"), MusicPlatform::netease, QStringLiteral("http://p/1.jpg"));
    // Only id and platform decide equality. A different name, artist, empty album and no cover
    // still compare equal.
    QTest::addRow("other name, album and cover") << song
        << OnlineSong(QStringLiteral("186016"), QStringLiteral("Sunny Day"), QStringLiteral("Jay"), QString(),
                      MusicPlatform::netease) << true;
    QTest::addRow("same id on another platform") << song
        << OnlineSong(QStringLiteral("186016"), QStringLiteral("晴天"), QStringLiteral("周杰伦"),
                      QStringLiteral("叶惠美"), MusicPlatform::qq) << false;
    QTest::addRow("other id") << song
        << OnlineSong(QStringLiteral("186017"), QStringLiteral("晴天"), QStringLiteral("周杰伦"),
                      QStringLiteral("叶惠美"), MusicPlatform::netease) << false;
}

void TestOnlineSong::sameSongMeansSameIdAndPlatform()
{
    QFETCH(OnlineSong, a);
    QFETCH(OnlineSong, b);
    QFETCH(bool, same);

    QCOMPARE(a == b, same);
    // Equal songs must hash alike under the same seed (7 here), or QSet could keep both copies.
    if (same)
        QCOMPARE(qHash(a, 7), qHash(b, 7));
    QSet<OnlineSong> set{a};
    set.insert(b);
    // The set holds one song when the two are equal and two when they differ.
    QCOMPARE(set.size(), same ? 1 : 2);
}

void TestOnlineSong::addressesComeFromIdAndPlatformThroughTheCurrentSetting()
{
    // TestHome gives a throwaway home, so the base URL set here lands in fresh defaults.
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    api.setBaseURL(QStringLiteral("https://m.example.org"));
    // Carried addresses play no part; an id with reserved characters stays one value.
    const OnlineSong song(QStringLiteral("7&type=pic"), QStringLiteral("n"), QStringLiteral("a"), QString(),
                          MusicPlatform::kuwo, QStringLiteral("http://elsewhere/c.jpg"),
                          QStringLiteral("http://elsewhere/l.lrc"));

    // With no quality given, br is 320k. Percent-encoding turns "&" into %26 and "=" into %3D, so
    // the id cannot add a second type item.
    QCOMPARE(api.playURL(song)->toString(QUrl::FullyEncoded),
             QStringLiteral("https://m.example.org/api/?source=kuwo&id=7%26type%3Dpic&type=url&br=320k"));
    QCOMPARE(api.playURL(song, QStringLiteral("flac"))->toString(QUrl::FullyEncoded),
             QStringLiteral("https://m.example.org/api/?source=kuwo&id=7%26type%3Dpic&type=url&br=flac"));
    // Cover and lyric addresses differ from the play address only in type=pic or type=lrc, and
    // they carry no br item.
    QCOMPARE(api.coverURL(song)->toString(QUrl::FullyEncoded),
             QStringLiteral("https://m.example.org/api/?source=kuwo&id=7%26type%3Dpic&type=pic"));
    QCOMPARE(api.lyricURL(song)->toString(QUrl::FullyEncoded),
             QStringLiteral("https://m.example.org/api/?source=kuwo&id=7%26type%3Dpic&type=lrc"));

    // The path of the base URL is kept: "/music/" followed by api/ gives "/music/api/" with no
    // doubled slash.
    api.setBaseURL(QStringLiteral("http://127.0.0.1:3000/music/"));
    QCOMPARE(api.lyricURL(song)->toString(QUrl::FullyEncoded),
             QStringLiteral("http://127.0.0.1:3000/music/api/?source=kuwo&id=7%26type%3Dpic&type=lrc"));
    api.setBaseURL(QStringLiteral("http://bad host"));
    // A host containing a space cannot form a valid URL, so playURL returns an empty optional
    // instead of an address.
    QVERIFY(!api.playURL(song).has_value());
}

void TestOnlineSong::jsonRoundTripKeepsEveryField()
{
    const OnlineSong bare(QStringLiteral("1"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), QString(),
                          MusicPlatform::qq);
    // toJson always writes all seven keys. Empty album and addresses are written as empty strings,
    // and the platform as its raw value.
    const QJsonObject bareJson{{QStringLiteral("id"), QStringLiteral("1")},
                               {QStringLiteral("name"), QStringLiteral("晴天")},
                               {QStringLiteral("artist"), QStringLiteral("周杰伦")},
                               {QStringLiteral("album"), QString()},
                               {QStringLiteral("platform"), QStringLiteral("qq")},
                               {QStringLiteral("picUrl"), QString()},
                               {QStringLiteral("lrcUrl"), QString()}};
    QCOMPARE(bare.toJson(), bareJson);

    OnlineSong full(QStringLiteral("abc"), QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("al"),
                    MusicPlatform::kuwo);
    full.setPicUrl(QStringLiteral("https://img/1.jpg"));
    full.setLrcUrl(QStringLiteral("https://lrc/1"));
    const JsonResult<OnlineSong> result = OnlineSong::fromJson(full.toJson());
    // On failure, error() carries the reason, and QVERIFY2 prints it.
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const OnlineSong &read = result.value();
    QCOMPARE(read.id(), full.id());
    QCOMPARE(read.name(), full.name());
    QCOMPARE(read.artist(), full.artist());
    QCOMPARE(read.album(), full.album());
    QCOMPARE(read.platform(), MusicPlatform::kuwo);
    QCOMPARE(read.picUrl(), full.picUrl());
    QCOMPARE(read.lrcUrl(), full.lrcUrl());
}

void TestOnlineSong::jsonWithAMissingOrMistypedKeyFails_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QString>("fault");

    // The keys come from a real toJson result, so the loop covers exactly the keys fromJson
    // requires.
    const QJsonObject good = OnlineSong(QStringLiteral("1"), QStringLiteral("n"), QStringLiteral("a"),
                                        QString(), MusicPlatform::netease).toJson();
    // Each key gets two rows, one with the key removed and one with its value replaced by the
    // number 1. The error must name that key.
    for (const QString &key : good.keys()) {
        QJsonObject missing = good;
        missing.remove(key);
        QTest::addRow("without %s", qPrintable(key)) << QJsonValue(missing) << key;
        QJsonObject mistyped = good;
        mistyped.insert(key, 1);
        QTest::addRow("%s not a string", qPrintable(key)) << QJsonValue(mistyped) << key;
    }
    QJsonObject capitals = good;
    capitals.insert(QStringLiteral("platform"), QStringLiteral("KUWO"));
    // A platform in capitals and an unknown platform both fail, and the error quotes the offending
    // value.
    QTest::addRow("platform in capitals") << QJsonValue(capitals) << QStringLiteral("KUWO");
    QJsonObject unknown = good;
    unknown.insert(QStringLiteral("platform"), QStringLiteral("spotify"));
    QTest::addRow("unknown platform") << QJsonValue(unknown) << QStringLiteral("spotify");
    // An array holding a valid song is still rejected, because the top level must be an object.
    QTest::addRow("array") << QJsonValue(QJsonArray{good}) << QStringLiteral("object");
}

void TestOnlineSong::jsonWithAMissingOrMistypedKeyFails()
{
    QFETCH(QJsonValue, json);
    QFETCH(QString, fault);

    const JsonResult<OnlineSong> result = OnlineSong::fromJson(json);
    QVERIFY(!result.ok());
    // Only a substring is checked, so the wording of the error may change as long as it names the
    // fault.
    QVERIFY2(result.error().contains(fault), qPrintable(result.error()));
}

QTEST_GUILESS_MAIN(TestOnlineSong)
#include "tst_onlinesong.moc"
