#include "platform/CacheFolder.h"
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

namespace {

// A folder as a file dialog's detailed view shows it, once the file model has read it.
struct DetailedFolder
{
    explicit DetailedFolder(const QString &path)
    {
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        root = files.setRootPath(path);
        read = loaded.wait();
        details.setSourceModel(&files);
    }
    QModelIndex shownRoot() const { return details.mapFromSource(root); }

    QFileSystemModel files;
    ChineseFileDetails details;
    QModelIndex root;
    bool read = false;
};

} // namespace

// A file dialog's detailed view on an English desktop: modification times in the interface's
// Chinese, sizes written as the rest of the interface writes them.
class TestChineseFileDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InterfaceLocale::apply(); }
    void sizesAndTimesAreWrittenTheChineseWay();
    void sizesAreWrittenOneWay_data();
    void sizesAreWrittenOneWay();
};

void TestChineseFileDetails::sizesAndTimesAreWrittenTheChineseWay()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(u"歌.mp3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(folder.path()).mkdir(u"专辑"_s));

    DetailedFolder shown(folder.path());
    QVERIFY(shown.read);
    const QFileSystemModel &files = shown.files;
    const ChineseFileDetails &details = shown.details;
    const QModelIndex root = shown.root;
    const QModelIndex shownRoot = shown.shownRoot();
    QCOMPARE(details.rowCount(shownRoot), 2);

    const QRegularExpression chineseTime(u"^\\d{4}年\\d{1,2}月\\d{1,2}日 \\d{2}:\\d{2}$"_s);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex name = details.index(row, 0, shownRoot);
        const QString modified = name.siblingAtColumn(3).data().toString();
        QVERIFY2(chineseTime.match(modified).hasMatch(), qPrintable(modified));
        // The kind is the file model's own.
        QCOMPARE(name.siblingAtColumn(2).data(), files.index(row, 2, root).data());
        const QString size = name.siblingAtColumn(1).data().toString();
        QCOMPARE(size, files.isDir(files.index(row, 0, root)) ? files.index(row, 1, root).data().toString()
                                                              : u"0 字节"_s);
    }
}

void TestChineseFileDetails::sizesAreWrittenOneWay_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << qint64(0) << u"0 字节"_s;
    QTest::addRow("under a kilobyte") << qint64(999) << u"999 字节"_s;
    QTest::addRow("a small cache") << qint64(10'800) << u"10.8 KB"_s;
    QTest::addRow("a cover") << qint64(475'300) << u"475.3 KB"_s;
    QTest::addRow("rounds up into the next unit") << qint64(999'960) << u"1.0 MB"_s;
    QTest::addRow("a song") << qint64(3'200'000) << u"3.2 MB"_s;
    QTest::addRow("a large cache") << qint64(1'100'000'000) << u"1.1 GB"_s;
}

// The cache row, the import screen and the file dialog write a size alike, in the interface's
// language, whatever its value.
void TestChineseFileDetails::sizesAreWrittenOneWay()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(CacheFolder::formattedSize(bytes), text);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(u"封面.jpg"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: no blocks are written.
    QVERIFY(file.resize(bytes));
    file.close();
    DetailedFolder shown(folder.path());
    QVERIFY(shown.read);
    const QModelIndex name = shown.details.index(0, 0, shown.shownRoot());
    QTRY_COMPARE(name.siblingAtColumn(1).data().toString(), text);
}

QTEST_MAIN(TestChineseFileDetails)
#include "tst_chinesefiledetails.moc"
