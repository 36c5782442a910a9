#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Decoding.h"
#include "platform/audio/DecodingLibrary.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

// The decoding library is opened at run time from the core's folder: what it finds there is either
// the library with its entry, or a clear reason that every song then shows.
class TestDecodingLibrary : public QObject
{
    Q_OBJECT

private slots:
    void whatIsNotTheLibraryGivesAReason_data();
    void whatIsNotTheLibraryGivesAReason();
    void theLibraryBesideTheCoreDecodes();
};

namespace {

QString coreLibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&AudioDecoder::openFile), &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

} // namespace

void TestDecodingLibrary::whatIsNotTheLibraryGivesAReason_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");

    QTest::addRow("missing") << QStringLiteral("liblyrabox_decoding.so") << QByteArray() << QStringLiteral("无法加载音频解码组件：");
    QTest::addRow("not a shared library") << QStringLiteral("liblyrabox_decoding.so") << QByteArray("#!/bin/sh\nexit 0\n")
                                          << QStringLiteral("无法加载音频解码组件：");
    // A real library that lacks the entry: the core itself.
    QTest::addRow("without the entry") << coreLibraryPath() << QByteArray() << QStringLiteral("音频解码组件不完整：");
}

void TestDecodingLibrary::whatIsNotTheLibraryGivesAReason()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString path = QDir::isAbsolutePath(fileName) ? fileName : folder.filePath(fileName);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
    const DecodingLibrary library(path);
    QCOMPARE(library.decoding(), nullptr);
    QVERIFY2(library.errorText().startsWith(reason), qPrintable(library.errorText()));
}

void TestDecodingLibrary::theLibraryBesideTheCoreDecodes()
{
    const DecodingLibrary &library = DecodingLibrary::shared();
    QVERIFY2(library.decoding(), qPrintable(library.errorText()));
    QCOMPARE(library.errorText(), QString());
    // A file that is no audio is refused by the library's own decoder, with its reason.
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("歌.mp3")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("不是音频");
    text.close();
    QString errorText;
    QCOMPARE(AudioDecoder::openFile(text.fileName(), &errorText), nullptr);
    QCOMPARE(errorText, QStringLiteral("无法识别的音频格式"));
}

QTEST_GUILESS_MAIN(TestDecodingLibrary)
#include "tst_decodinglibrary.moc"
