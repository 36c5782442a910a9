#include "viewmodels/cloud/ServerRowText.h"

#include <QTest>

class TestServerRowText : public QObject
{
    Q_OBJECT

private slots:
    void songCountText_data();
    void songCountText();
    void displayAddressHidesUserInformation_data();
    void displayAddressHidesUserInformation();
};

void TestServerRowText::songCountText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::addRow("none shows no line") << 0 << "";
    QTest::addRow("negative shows no line") << -3 << "";
    QTest::addRow("one") << 1 << "1 首歌曲";
    QTest::addRow("no grouping separator") << 1234 << "1234 首歌曲";
}

void TestServerRowText::songCountText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(ServerRowText::songCountText(count), text);
}

void TestServerRowText::displayAddressHidesUserInformation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");

    QTest::addRow("plain address unchanged") << "https://dav.example.org:8443/remote.php/dav/files/a/Music/"
                                             << "https://dav.example.org:8443/remote.php/dav/files/a/Music/";
    QTest::addRow("user and password") << "https://alice:s3cret@dav.example.org/music"
                                       << "https://dav.example.org/music";
    QTest::addRow("user only") << "http://alice@192.168.1.5:5005/" << "http://192.168.1.5:5005/";
    QTest::addRow("Chinese folder") << "https://bob:pw@nas.example/音乐" << "https://nas.example/音乐";
    QTest::addRow("unparseable with credentials") << "alice:s3cret@nas" << "nas";
    QTest::addRow("empty") << "" << "";
}

void TestServerRowText::displayAddressHidesUserInformation()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const QString displayed = ServerRowText::displayAddress(address);
    QCOMPARE(displayed, shown);
    QVERIFY(!displayed.contains(QStringLiteral("s3cret")));
}

QTEST_GUILESS_MAIN(TestServerRowText)
#include "tst_serverrowtext.moc"
