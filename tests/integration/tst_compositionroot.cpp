/*
 * Checks that building LyraboxApp creates every shared service on the application's thread. This
 * must hold even when a worker thread afterwards is the first caller to use
 * APIConfigService::shared(). The test sets the sink variable to null, starts the app, runs a
 * worker that asks for an online song's cover URL, and then compares each service's thread with
 * qApp's.
 */
#include "support/TestHome.h"

#include "app/LyraboxApp.h"
#include "models/OnlineSong.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemAppearance.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

// The composition root makes every shared service on the main thread before anything else can.
class TestCompositionRoot : public QObject
{
    Q_OBJECT

private slots:
    void sharedServicesBelongToTheMainThread();
};

void TestCompositionRoot::sharedServicesBelongToTheMainThread()
{
    TestHome home;
    // Set before LyraboxApp is constructed, so everything the app builds already sees it.
    qputenv("LYRABOX_AUDIO_SINK", "null");
    LyraboxApp app;

    // A worker reading an online song's addresses is the first to ask for the API setting.
    QObject *seenByWorker = nullptr;
    // The worker records the instance it was given. Comparing it with the main thread's instance
    // shows the worker got the existing object and made no second one.
    QScopedPointer<QThread> worker(QThread::create([&seenByWorker] {
        APIConfigService::shared().coverURL(OnlineSong());
        seenByWorker = &APIConfigService::shared();
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QCOMPARE(seenByWorker, &APIConfigService::shared());

    const QList<QObject *> services{&DefaultsStore::shared(),        &SystemAppearance::shared(),
                                    &ThemeManager::shared(),         &ThemeService::shared(),
                                    &APIConfigService::shared(),     &LyricsOffsetService::shared(),
                                    &LocalMusicImportService::shared(), &SystemMusicLibrary::shared(),
                                    &MediaLibraryService::shared(),  &PlaylistService::shared(),
                                    &MultiSelectManager::shared(),   &EqualizerService::shared(),
                                    &AudioPlayerService::shared()};
    // The failure message carries the class name, which tells which service lives on the wrong
    // thread.
    for (QObject *service : services)
        QVERIFY2(service->thread() == qApp->thread(), service->metaObject()->className());
}

QTEST_MAIN(TestCompositionRoot)
#include "tst_compositionroot.moc"
