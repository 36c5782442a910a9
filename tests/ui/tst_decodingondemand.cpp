#include "support/ImportedLibraryFixture.h"
#include "support/ScreenTestApp.h"

#include "platform/AppPaths.h"
#include "services/import/LocalMusicImportService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// FFmpeg and the some eighty libraries it links cost memory in every state; browsing the library
// decodes nothing, so the application maps them when a song is first played, not before.
class TestDecodingOnDemand : public QObject
{
    Q_OBJECT

private slots:
    void decodingLibrariesComeWithTheFirstSongPlayed();
};

namespace {

const QStringList decodingLibraries{QStringLiteral("liblyrabox_decoding.so"), QStringLiteral("libavcodec.so"),
                                    QStringLiteral("libavformat.so"), QStringLiteral("libswresample.so")};

// The decoding libraries this process has mapped now.
QStringList mappedDecodingLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(/proc/self/maps unreadable)")};
    const QByteArray mappings = maps.readAll();
    QStringList mapped;
    for (const QString &library : decodingLibraries) {
        if (mappings.contains('/' + library.toUtf8()))
            mapped.append(library);
    }
    return mapped;
}

} // namespace

void TestDecodingOnDemand::decodingLibrariesComeWithTheFirstSongPlayed()
{
    ScreenTestApp app;
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(3)));
    QVERIFY(app.start());
    LyraboxViewModel &viewModel = LyraboxViewModel::shared();
    QTRY_VERIFY_WITH_TIMEOUT(viewModel.importService().isIndexLoaded(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(viewModel.catalog().allSongs().size(), 3, 30000);
    QCOMPARE(mappedDecodingLibraries(), QStringList());

    AudioPlayerService &player = AudioPlayerService::shared();
    player.playSong(viewModel.catalog().allSongs().first(), viewModel.catalog().allSongs());
    // Time that moves on is sound decoded.
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 0, 30000);
    QCOMPARE(mappedDecodingLibraries(), decodingLibraries);
}

QTEST_MAIN(TestDecodingOnDemand)
#include "tst_decodingondemand.moc"
