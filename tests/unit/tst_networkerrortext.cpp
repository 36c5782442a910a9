#include "platform/NetworkErrorText.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>

class TestNetworkErrorText : public QObject
{
    Q_OBJECT

private slots:
    void commonFailuresAreToldApart();
    void everyErrorReadsInChinese();
};

void TestNetworkErrorText::commonFailuresAreToldApart()
{
    const QStringList texts = {
        NetworkErrorText::text(QNetworkReply::ConnectionRefusedError),
        NetworkErrorText::text(QNetworkReply::HostNotFoundError),
        NetworkErrorText::text(QNetworkReply::TimeoutError),
        NetworkErrorText::text(QNetworkReply::SslHandshakeFailedError),
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QVERIFY(!texts.at(i).isEmpty());
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            QVERIFY2(texts.at(i) != texts.at(j), qPrintable(texts.at(i)));
    }
    // A transfer time-out reaches the reply as a cancellation.
    QCOMPARE(NetworkErrorText::text(QNetworkReply::OperationCanceledError),
             NetworkErrorText::text(QNetworkReply::TimeoutError));
    QVERIFY(NetworkErrorText::text(QNetworkReply::NoError).isEmpty());
}

void TestNetworkErrorText::everyErrorReadsInChinese()
{
    const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (int i = 0; i < errors.keyCount(); ++i) {
        const auto error = QNetworkReply::NetworkError(errors.value(i));
        if (error == QNetworkReply::NoError)
            continue;
        // Scheme names are the only Latin a text may hold.
        const QString text = NetworkErrorText::text(error).remove(QRegularExpression(QStringLiteral("https?://")));
        QVERIFY2(!NetworkErrorText::text(error).isEmpty(), errors.key(i));
        QVERIFY2(!latinWord.match(text).hasMatch(), qPrintable(QString::fromLatin1(errors.key(i)) + u": " + text));
    }
}

QTEST_GUILESS_MAIN(TestNetworkErrorText)
#include "tst_networkerrortext.moc"
