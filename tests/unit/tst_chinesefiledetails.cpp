#include "platform/ChineseFileDetails.h"
#include "platform/InterfaceLocale.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A file dialog's detailed view on an English desktop: modification times in the interface's Chinese.
class TestChineseFileDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InterfaceLocale::apply(); }
    void sizesAndTimesAreWrittenTheChineseWay();
};

void TestChineseFileDetails::sizesAndTimesAreWrittenTheChineseWay()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(u"歌.mp3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(folder.path()).mkdir(u"专辑"_s));

    QFileSystemModel files;
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(folder.path());
    QVERIFY(loaded.wait());
    ChineseFileDetails details;
    details.setSourceModel(&files);
    const QModelIndex shownRoot = details.mapFromSource(root);
    QCOMPARE(details.rowCount(shownRoot), 2);

    const QRegularExpression chineseTime(u"^\\d{4}年\\d{1,2}月\\d{1,2}日 \\d{2}:\\d{2}$"_s);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex name = details.index(row, 0, shownRoot);
        const QString modified = name.siblingAtColumn(3).data().toString();
        QVERIFY2(chineseTime.match(modified).hasMatch(), qPrintable(modified));
        // Everything else is the file model's own.
        for (const int column : {1, 2})
            QCOMPARE(name.siblingAtColumn(column).data(), files.index(row, column, root).data());
    }
}

QTEST_MAIN(TestChineseFileDetails)
#include "tst_chinesefiledetails.moc"
