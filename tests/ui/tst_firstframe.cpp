#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenTestApp.h"

#include "platform/AppPaths.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

namespace {

QByteArray readIndex()
{
    QFile file(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic/index.json"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The whole application on a home with a large imported library: the window's very first frame
// lists the songs, as it lists a music folder's kept index, instead of the loading text.
class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void importedSongsAreListedInTheFirstFrame();
    void aSongWhoseFileIsGoneLeavesOnceTheWindowIsShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the library tab held when the first frame was made.
    struct FirstFrame
    {
        bool seen = false;
        bool loadingShown = false;
        bool listShown = false;
        int listedRows = 0;
    };

    void lookAtFirstFrame(QQuickWindow *window);

    FirstFrame m_first;
    QPointer<QQuickWindow> m_watched;
};

// The window is watched from its first exposure, before start() returns it.
bool TestFirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (event->type() == QEvent::Expose && window && !m_watched) {
        m_watched = window;
        // Emitted on this thread once the frame's scene is settled, just before it is handed to
        // the render thread.
        connect(
            window, &QQuickWindow::afterAnimating, this, [this, window] { lookAtFirstFrame(window); },
            Qt::SingleShotConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TestFirstFrame::lookAtFirstFrame(QQuickWindow *window)
{
    const QQuickItem *loading = QuickItemSearch::find(window->contentItem(), u"songsLoadingState"_s);
    const QQuickItem *list = QuickItemSearch::find(window->contentItem(), u"songList"_s);
    m_first.seen = true;
    m_first.loadingShown = loading && loading->isVisible();
    m_first.listShown = list && list->isVisible();
    m_first.listedRows = list ? list->property("count").toInt() : 0;
}

void TestFirstFrame::importedSongsAreListedInTheFirstFrame()
{
    // As many songs as a large library holds: reading them takes longer than loading the screens.
    constexpr int songCount = 20000;
    ScreenTestApp app;
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(songCount)));
    qApp->installEventFilter(this);
    QVERIFY(app.start());
    QTRY_VERIFY(m_first.seen);
    qApp->removeEventFilter(this);

    QVERIFY(!m_first.loadingShown);
    QVERIFY(m_first.listShown);
    QCOMPARE(m_first.listedRows, songCount);
    QCOMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), songCount);
}

// The first frame lists the songs as their index holds them; their files are checked once it is
// on screen, and a song whose file was removed while the program was closed leaves the list.
void TestFirstFrame::aSongWhoseFileIsGoneLeavesOnceTheWindowIsShown()
{
    ScreenTestApp app;
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(3)));
    const QJsonArray index = QJsonDocument::fromJson(readIndex()).array();
    QVERIFY(QFile::remove(index.at(1).toObject().value(u"assetURL"_s).toString()));
    QVERIFY(app.start());
    const LibraryCatalog &catalog = LyraboxViewModel::shared().catalog();
    QTRY_COMPARE(catalog.allSongs().size(), 2);
    for (const Song &song : catalog.allSongs())
        QVERIFY(song.title() != u"歌曲 1"_s);
}

QTEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
