#include "platform/AddressRedaction.h"

#include <QTest>

class TestAddressRedaction : public QObject
{
    Q_OBJECT

private slots:
    void hidesSecrets_data();
    void hidesSecrets();
};

void TestAddressRedaction::hidesSecrets_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");

    QTest::addRow("password") << "https://alice:s3cret@dav.example/music/a.mp3"
                              << "https://alice:***@dav.example/music/a.mp3";
    QTest::addRow("user only stays") << "https://alice@dav.example/" << "https://alice@dav.example/";
    QTest::addRow("subsonic token and salt")
        << "https://nd.example/rest/stream?u=bob&t=abc123&s=salty&id=7"
        << "https://nd.example/rest/stream?u=***&t=***&s=***&id=***";
    QTest::addRow("signing key written percent-encoded")
        << "https://nd.example/rest/stream?u=bob&%74=abc123&%53=salty"
        << "https://nd.example/rest/stream?u=***&t=***&S=***";
    QTest::addRow("plain query kept") << "https://api.example/api/?keyword=%E5%91%A8&limit=20"
                                      << "https://api.example/api/?keyword=周&limit=20";
    QTest::addRow("local file") << "file:///home/u/a b.mp3" << "file:///home/u/a b.mp3";
}

void TestAddressRedaction::hidesSecrets()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(AddressRedaction::forDisplay(address), shown);
    QVERIFY(!AddressRedaction::forDisplay(address).contains(QStringLiteral("s3cret")));
}

QTEST_GUILESS_MAIN(TestAddressRedaction)
#include "tst_addressredaction.moc"
