#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/SilentWav.h"
#include "support/SongRowMenu.h"
#include "support/ThemeRows.h"

#include "platform/AppPaths.h"
#include "platform/images/EncodedImage.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)
Q_DECLARE_METATYPE(SongRowMenu::Action)

namespace {

// The lists whose rows carry the swipe action.
enum class SwipedList { LocalPlaylist, OnlinePlaylist, LocalPlaylistSelecting, Imported };
// What a user does elsewhere while a row stands swiped open.
enum class Elsewhere { TapAnotherRow, Wheel };
// The sheets that ask for a playlist's name.
enum class NameSheet { Create, RenameFromTab, RenameFromPlaylist };

} // namespace

Q_DECLARE_METATYPE(SwipedList)
Q_DECLARE_METATYPE(Elsewhere)
Q_DECLARE_METATYPE(NameSheet)

using namespace Qt::StringLiterals;

// The playlist screens and the import screen in the whole application, as main() starts it, on a
// temporary home, driven with real clicks and keys under Xvfb. A folder of generated audio files
// is imported through the screen (the desktop's folder picker answered at its boundary: the
// dialog is given the folder and accepted), then playlists are made of the imported songs,
// renamed, given a cover, emptied and deleted. Screenshots of every screen in the three themes
// land in the build tree (tests/screens/<theme>-<screen>.png).
class TestPlaylistScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importsAFolderWithProgress();
    void rescansAndDeletes();
    void createsFillsAndRenamesAPlaylist();
    void coverFromAPickedPicture();
    void rowMenuActs_data();
    void rowMenuActs();
    void multiSelectRemovesFromThePlaylist();
    void deletesAPlaylistAfterConfirmation();
    void rowsSwipeToTheirAction_data();
    void rowsSwipeToTheirAction();
    void swipedRowClosesWhenTheUserTurnsElsewhere_data();
    void swipedRowClosesWhenTheUserTurnsElsewhere();
    void playlistRowPlaysOnClickAndOpensItsMenuOnHold();
    void returnConfirmsANameSheet_data();
    void returnConfirmsANameSheet();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    QQuickItem *item(const QString &objectName) const { return m_screen->item(objectName); }
    bool shown(const QString &objectName) const { return m_screen->shown(objectName); }
    QObject *object(const QString &objectName) const { return m_screen->object(objectName); }
    bool popupOpen(const QString &objectName) const { return m_screen->popupOpen(objectName); }
    void click(const QString &objectName, Qt::MouseButton button = Qt::LeftButton)
    {
        QVERIFY2(m_screen->click(objectName, button), qPrintable(objectName));
    }
    void type(const QString &field, const QString &text, bool clickFirst = true);
    void answerDialog(const QString &objectName, const char *property, const QUrl &value)
    {
        QVERIFY2(m_screen->answerDialog(objectName, property, value), qPrintable(objectName));
    }
    void screenshot(const QString &name) { QVERIFY(m_screen->screenshot(name)); }
    std::optional<Playlist> playlistNamed(const QString &name) const;
    // Opens a playlist of that name and type, made anew with these songs, from the playlists tab;
    // the names of its rows.
    QStringList openFreshPlaylist(const QString &name, PlaylistType type, const QList<Song> &songs,
                                  const QList<OnlineSong> &onlineSongs = {});
    // Shows the import screen's list with the row at that index first; the names of its rows.
    QStringList openImportedSongs(const QList<Song> &songs, int firstShown);
    // A drag to the left across the row, as a hand makes it: pressed near its trailing edge and
    // moved that share of its width in steps the given time apart, then released.
    void dragLeft(const QString &rowName, qreal share, int millisecondsPerStep);

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_screen;
    QQuickItem *m_importScreen = nullptr; // owned by the window's content
    QString m_folder;
    static constexpr int kFolderFiles = 300;
};

// Clicks into the field, then the text arrives as the desktop's input method commits Chinese.
void TestPlaylistScreens::type(const QString &field, const QString &text, bool clickFirst)
{
    if (clickFirst)
        click(field);
    QVERIFY(m_screen->commitText(field, text));
}

std::optional<Playlist> TestPlaylistScreens::playlistNamed(const QString &name) const
{
    for (const Playlist &playlist : PlaylistService::shared().playlists())
        if (playlist.name() == name)
            return playlist;
    return std::nullopt;
}

void TestPlaylistScreens::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();

    // A folder of generated songs to import, hard links of one short file.
    m_folder = m_app->home().filePath(u"Downloads/专辑"_s);
    QVERIFY(QDir().mkpath(m_folder + u"/CD2"_s));
    const QString first = m_folder + u"/歌曲 0.wav"_s;
    QFile wav(first);
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write(silentWav(1));
    wav.close();
    for (int index = 1; index < kFolderFiles; ++index) {
        const QString name = QStringLiteral("%1/%2歌曲 %3.wav").arg(m_folder, index % 2 ? u"CD2/"_s : QString()).arg(index);
        QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(name).constData()), 0);
    }

    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_screen = std::make_unique<ScreenDriver>(m_window);
    QTRY_VERIFY(LocalMusicImportService::shared().isIndexLoaded());

    // The library tab pushes the import screen; here it is laid over the window the same way.
    m_importScreen = m_screen->overlay("ImportMusicView { objectName: \"importScreen\"; theme: ThemeManager.currentTheme }");
    QVERIFY(m_importScreen);
}

void TestPlaylistScreens::importsAFolderWithProgress()
{
    LocalMusicImportService &store = LocalMusicImportService::shared();
    QCOMPARE(store.importedSongs().size(), 0);
    QTRY_VERIFY(shown(u"importEmptyState"_s));
    screenshot(u"classic-import-empty"_s);

    // The how-to sheet, from the empty state: no count while nothing is imported.
    click(u"emptyHowToButton"_s);
    QTRY_VERIFY(popupOpen(u"folderInfoSheet"_s));
    QVERIFY(!shown(u"importedCountCard"_s));
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"folderInfoSheet"_s));

    // A cancelled pick starts nothing.
    click(u"addMenuButton"_s);
    click(u"importFolderMenuItem"_s);
    QPointer<QObject> dialog;
    QTRY_VERIFY((dialog = object(u"folderPickerDialog"_s)) && dialog->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    QTRY_VERIFY(!dialog);
    // An import would have started with the dialog's answer.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!store.isImporting());

    // The window keeps turning its event loop while the folder imports: the longest gap between
    // two ticks of a 10 ms timer is the longest the window could not answer.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    bool progressShown = false;
    QString progressSeen;
    connect(&store, &LocalMusicImportService::importProgressTextChanged, this, [&] {
        QQuickItem *card = item(u"importBusyCard"_s);
        QQuickItem *text = item(u"importProgressText"_s);
        if (!progressShown && card && card->isVisible() && text && text->isVisible()
            && text->property("text").toString().startsWith(u"正在导入 "_s) && store.importProgress() > 0) {
            progressShown = true;
            progressSeen = text->property("text").toString();
        }
    });

    click(u"emptyImportFolderButton"_s);
    sinceTick.start();
    ticker.start();
    QElapsedTimer took;
    took.start();
    answerDialog(u"folderPickerDialog"_s, "selectedFolder", QUrl::fromLocalFile(m_folder));
    QTRY_VERIFY(store.isImporting());
    QTRY_VERIFY(shown(u"importBusyCard"_s));
    QCOMPARE(item(u"importBusyText"_s)->property("text").toString(), u"导入中..."_s);
    screenshot(u"classic-import-progress"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!store.isImporting(), 120000);
    ticker.stop();
    qInfo("folder of %d files imported in %lld ms; longest pause of the event loop %lld ms", kFolderFiles,
          took.elapsed(), longestGap);

    QCOMPARE(store.importedSongs().size(), qsizetype(kFolderFiles));
    QVERIFY2(progressShown, "the progress was never on screen");
    QVERIFY2(progressSeen.contains(QStringLiteral("/%1: ").arg(kFolderFiles)), qPrintable(progressSeen));
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    QTRY_VERIFY(!item(u"importBusyCard"_s)->isVisible());
    QTRY_COMPARE(item(u"importedSongCount"_s)->property("text").toString(), QStringLiteral("%1 首歌曲").arg(kFolderFiles));
    QTRY_VERIFY(item(u"importedSizeText"_s)->property("text").toString().endsWith(u"B"_s));
    QCOMPARE(item(u"importedSongList"_s)->property("count").toInt(), kFolderFiles);
}

void TestPlaylistScreens::rescansAndDeletes()
{
    LocalMusicImportService &store = LocalMusicImportService::shared();
    const qsizetype before = store.importedSongs().size();

    // A file dropped into the documents folder by hand comes in with a rescan.
    QVERIFY(QFile::copy(m_folder + u"/歌曲 0.wav"_s, QDir(AppPaths::documentsDirectory()).filePath(u"手动放入.wav"_s)));
    click(u"rescanButton"_s);
    QTRY_COMPARE(store.importedSongs().size(), before + 1);
    QVERIFY(QMetaObject::invokeMethod(item(u"importedSongList"_s), "positionViewAtEnd"));
    QTRY_VERIFY(item(u"importedSongRow_手动放入"_s) != nullptr);
    QVERIFY(QMetaObject::invokeMethod(item(u"importedSongList"_s), "positionViewAtBeginning"));

    // One song, by right click (the swipe's action) and the alert.
    QList<Song> songs = store.importedSongs();
    const Song doomed = songs.constFirst();
    click(u"importedSongRow_"_s + doomed.title(), Qt::RightButton);
    click(u"rowActionMenuItem"_s);
    QTRY_VERIFY(popupOpen(u"deleteSongAlert"_s));
    QCOMPARE(item(u"alertMessage"_s)->property("text").toString(), u"确定要删除 \""_s + doomed.title() + u"\" 吗？此操作无法撤销。"_s);
    click(u"alertConfirmButton"_s);
    QTRY_COMPARE(store.importedSongs().size(), before);
    QVERIFY(!QFile::exists(doomed.assetURL()->toLocalFile()));

    // Two more in selection mode.
    songs = store.importedSongs();
    click(u"addMenuButton"_s);
    click(u"batchDeleteMenuItem"_s);
    QTRY_VERIFY(shown(u"cancelEditButton"_s));
    QVERIFY(!item(u"batchDeleteButton"_s)->isEnabled());
    click(u"importedSongRow_"_s + songs.at(0).title());
    click(u"importedSongRow_"_s + songs.at(1).title());
    QTRY_COMPARE(item(u"batchDeleteButton"_s)->property("text").toString(), u"删除(2)"_s);
    click(u"batchDeleteButton"_s);
    QTRY_VERIFY(popupOpen(u"batchDeleteAlert"_s));
    click(u"alertConfirmButton"_s);
    QTRY_COMPARE(store.importedSongs().size(), before - 2);
    QTRY_VERIFY(shown(u"rescanButton"_s));

    // The how-to sheet now counts them. The pointer rests on the button until its name shows;
    // the menu the click opens is not covered by that name.
    QQuickItem *addButton = item(u"addMenuButton"_s);
    QVERIFY(addButton && m_screen->waitUntilStill(addButton));
    const QPoint onAdd = addButton->mapToScene(QPointF(addButton->width() / 2, addButton->height() / 2)).toPoint();
    QTest::mouseMove(m_window, onAdd);
    QObject *addTip = nullptr;
    for (QObject *child : addButton->findChildren<QObject *>())
        if (child->inherits("QQuickToolTip"))
            addTip = child;
    QVERIFY(addTip);
    QTRY_VERIFY(addTip->property("opened").toBool());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, onAdd);
    QTRY_VERIFY(shown(u"howToMenuItem"_s));
    QTRY_VERIFY(!addTip->property("visible").toBool());
    QVERIFY(m_screen->waitUntilStill(item(u"howToMenuItem"_s)));
    QVERIFY(!addTip->property("visible").toBool());
    click(u"howToMenuItem"_s);
    QTRY_VERIFY(shown(u"importedCountCard"_s));
    QCOMPARE(item(u"importedCountText"_s)->property("text").toString(),
             QStringLiteral("已导入 %1 首歌曲").arg(before - 2));
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(!popupOpen(u"folderInfoSheet"_s));

    m_importScreen->setVisible(false);
}

void TestPlaylistScreens::createsFillsAndRenamesAPlaylist()
{
    m_importScreen->setVisible(false);
    click(u"playlistsTabButton"_s);
    QTRY_VERIFY(shown(u"playlistRow_我喜欢的音乐"_s));

    click(u"createPlaylistButton"_s);
    QTRY_VERIFY(popupOpen(u"createPlaylistSheet"_s));
    QVERIFY(!item(u"sheetTrailingButton"_s)->isEnabled());
    type(u"createPlaylistNameInput"_s, u"通勤"_s);
    QTRY_VERIFY(item(u"sheetTrailingButton"_s)->isEnabled());
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(playlistNamed(u"通勤"_s));
    QCOMPARE(playlistNamed(u"通勤"_s)->type(), PlaylistType::local);
    QTRY_VERIFY(shown(u"playlistRow_通勤"_s));

    // The library adds songs through the picker sheet; here it is opened as the library does.
    QQmlComponent component(qmlEngine(m_window->contentItem()));
    component.setData("import QtQuick\nimport Lyrabox\nItem { property alias sheet: sheet\n"
                      "PlaylistPickerSheet { id: sheet; theme: ThemeManager.currentTheme } }",
                      QUrl(u"qrc:/pickerTest.qml"_s));
    auto *opener = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(opener, qPrintable(component.errorString()));
    opener->setParent(m_window->contentItem());
    opener->setParentItem(m_window->contentItem());
    QObject *picker = opener->property("sheet").value<QObject *>();
    QVERIFY(picker);
    QSignalSpy chosen(picker, SIGNAL(playlistSelected(QString)));
    QVERIFY(QMetaObject::invokeMethod(picker, "open"));
    QTRY_VERIFY(item(u"pickPlaylist_我喜欢的音乐"_s));
    QVERIFY(!item(u"pickPlaylist_我喜欢的音乐(在线)"_s));
    screenshot(u"classic-playlist-picker"_s);
    click(u"pickPlaylist_通勤"_s);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.constFirst().constFirst().toString(), playlistNamed(u"通勤"_s)->id());
    QTRY_VERIFY(!picker->property("visible").toBool());
    PlaylistService::shared().addSongs(LocalMusicImportService::shared().importedSongs().mid(0, 4),
                                       *playlistNamed(u"通勤"_s));

    click(u"playlistRow_通勤"_s);
    const QString firstTitle = LocalMusicImportService::shared().importedSongs().constFirst().title();
    QTRY_VERIFY(item(u"playlistSongRow_"_s + firstTitle) && item(u"playlistSongRow_"_s + firstTitle)->isVisible());
    QCOMPARE(item(u"playlistSongList"_s)->property("count").toInt(), 4);

    click(u"playlistMenuButton"_s);
    click(u"renameMenuItem"_s);
    QTRY_VERIFY(popupOpen(u"renameDetailSheet"_s));
    QTRY_COMPARE(item(u"detailRenameNameInput"_s)->property("text").toString(), u"通勤"_s);
    click(u"detailRenameNameInput"_s);
    QVERIFY(QMetaObject::invokeMethod(item(u"detailRenameNameInput"_s), "selectAll"));
    type(u"detailRenameNameInput"_s, u"晨跑"_s, false);
    click(u"sheetTrailingButton"_s);
    QTRY_VERIFY(playlistNamed(u"晨跑"_s));
    QVERIFY(!playlistNamed(u"通勤"_s));
}

void TestPlaylistScreens::coverFromAPickedPicture()
{
    QImage picture(900, 600, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 90));
    const QString file = m_app->home().filePath(u"封面.png"_s);
    QVERIFY(picture.save(file));
    QImage broken(1, 1, QImage::Format_RGB32);
    const QString notAPicture = m_app->home().filePath(u"坏图.png"_s);
    QFile bad(notAPicture);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("这不是图片");
    bad.close();

    // A file that is no picture: said so, nothing stored.
    click(u"playlistMenuButton"_s);
    QTRY_COMPARE(item(u"coverMenuItem"_s)->property("text").toString(), u"添加封面"_s);
    click(u"coverMenuItem"_s);
    answerDialog(u"coverPickerDialog"_s, "selectedFile", QUrl::fromLocalFile(notAPicture));
    QTRY_VERIFY(popupOpen(u"coverErrorAlert"_s));
    click(u"alertConfirmButton"_s);
    QVERIFY(!playlistNamed(u"晨跑"_s)->coverImageData());

    click(u"playlistMenuButton"_s);
    click(u"coverMenuItem"_s);
    answerDialog(u"coverPickerDialog"_s, "selectedFile", QUrl::fromLocalFile(file));
    QTRY_VERIFY(playlistNamed(u"晨跑"_s)->coverImageData());
    const QImage stored = *EncodedImage::decode(playlistNamed(u"晨跑"_s)->coverImageData());
    QCOMPARE(stored.size(), QSize(300, 300));
    QVERIFY(qAbs(stored.pixelColor(150, 150).green() - 160) < 10);

    click(u"playlistMenuButton"_s);
    QTRY_COMPARE(item(u"coverMenuItem"_s)->property("text").toString(), u"更换封面"_s);
    QVERIFY(shown(u"removeCoverMenuItem"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
}

void TestPlaylistScreens::rowMenuActs_data()
{
    QTest::addColumn<SongRowMenu::Action>("action");
    QTest::addRow("like") << SongRowMenu::Action::Like;
    QTest::addRow("add to playlist") << SongRowMenu::Action::AddToPlaylist;
    QTest::addRow("play next") << SongRowMenu::Action::PlayNext;
}

// A playlist's rows are the shared song rows, with the menu the library's lists have: 喜欢,
// 添加到歌单 and 下一首播放 act on the row's song.
void TestPlaylistScreens::rowMenuActs()
{
    QFETCH(SongRowMenu::Action, action);
    PlaylistService &playlists = PlaylistService::shared();
    if (!playlistNamed(u"行菜单"_s))
        playlists.createPlaylist(u"行菜单"_s);
    const QList<Song> shown = LocalMusicImportService::shared().importedSongs().mid(0, 4);
    const Song &song = shown.at(2);
    if (playlists.isFavorite(song))
        playlists.toggleFavorite(song);
    AudioPlayerService &player = AudioPlayerService::shared();
    player.playSong(shown.at(0), shown);
    const QString rowName = u"playlistSongRow_"_s + song.title();
    QTRY_VERIFY(item(rowName) && item(rowName)->isVisible());
    QCOMPARE(SongRowMenu::songIdOf(item(rowName)), song.id());

    QVERIFY(SongRowMenu::choose(*m_screen, rowName, action, u"行菜单"_s));
    switch (action) {
    case SongRowMenu::Action::Like:
        QTRY_VERIFY(playlists.isFavorite(song));
        break;
    case SongRowMenu::Action::AddToPlaylist:
        QTRY_VERIFY(playlistNamed(u"行菜单"_s)->songIds().contains(song.id()));
        break;
    case SongRowMenu::Action::PlayNext:
        QTRY_COMPARE(player.queue().at(player.currentIndex() + 1).id(), song.id());
        break;
    }
    player.stop();
}

void TestPlaylistScreens::multiSelectRemovesFromThePlaylist()
{
    const QList<Song> songs = LocalMusicImportService::shared().importedSongs().mid(0, 4);
    click(u"multiSelectSwitch"_s);
    QTRY_VERIFY(MultiSelectManager::shared().isMultiSelectMode());
    QTRY_VERIFY(shown(u"deleteSelectedButton"_s));
    QVERIFY(!item(u"deleteSelectedButton"_s)->isEnabled());
    click(u"playlistSongRow_"_s + songs.at(1).title());
    click(u"playlistSongRow_"_s + songs.at(2).title());
    QTRY_COMPARE(item(u"selectedCountText"_s)->property("text").toString(), u"已选 2 首"_s);
    screenshot(u"classic-playlist-selecting"_s);
    click(u"deleteSelectedButton"_s);
    QTRY_VERIFY(popupOpen(u"deleteSelectedAlert"_s));
    QCOMPARE(item(u"alertMessage"_s)->property("text").toString(), u"确定从歌单移除 2 首歌曲吗？"_s);
    click(u"alertConfirmButton"_s);
    QTRY_COMPARE(playlistNamed(u"晨跑"_s)->songIds(), (QStringList{songs.at(0).id(), songs.at(3).id()}));
    QVERIFY(!MultiSelectManager::shared().isMultiSelectMode());
    QTRY_COMPARE(item(u"playlistSongList"_s)->property("count").toInt(), 2);

    // The swipe's action on a row, from its right-click menu: no confirmation.
    click(u"playlistSongRow_"_s + songs.at(0).title(), Qt::RightButton);
    click(u"removeFromPlaylistMenuItem"_s);
    QTRY_COMPARE(playlistNamed(u"晨跑"_s)->songIds(), QStringList{songs.at(3).id()});
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"playlistRow_晨跑"_s));
}

void TestPlaylistScreens::deletesAPlaylistAfterConfirmation()
{
    // The favourites playlists cannot be deleted from the tab.
    click(u"playlistRow_我喜欢的音乐"_s, Qt::RightButton);
    QTRY_VERIFY(shown(u"renamePlaylistMenuItem"_s));
    QVERIFY(!shown(u"deletePlaylistMenuItem"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!shown(u"renamePlaylistMenuItem"_s));

    click(u"playlistRow_晨跑"_s, Qt::RightButton);
    click(u"deletePlaylistMenuItem"_s);
    QTRY_VERIFY(popupOpen(u"deletePlaylistAlert"_s));
    QCOMPARE(item(u"alertMessage"_s)->property("text").toString(), u"确定删除“晨跑”吗？此操作不可撤销。"_s);
    click(u"alertCancelButton"_s);
    QTRY_VERIFY(!popupOpen(u"deletePlaylistAlert"_s));
    QVERIFY(playlistNamed(u"晨跑"_s));

    click(u"playlistRow_晨跑"_s, Qt::RightButton);
    click(u"deletePlaylistMenuItem"_s);
    QTRY_VERIFY(popupOpen(u"deletePlaylistAlert"_s));
    click(u"alertConfirmButton"_s);
    QTRY_VERIFY(!playlistNamed(u"晨跑"_s));
    QTRY_VERIFY(!shown(u"playlistRow_晨跑"_s));
}

QStringList TestPlaylistScreens::openFreshPlaylist(const QString &name, PlaylistType type, const QList<Song> &songs,
                                                   const QList<OnlineSong> &onlineSongs)
{
    PlaylistService &playlists = PlaylistService::shared();
    if (const std::optional<Playlist> old = playlistNamed(name))
        playlists.deletePlaylist(*old);
    const Playlist made = playlists.createPlaylist(name, QString(), type);
    playlists.addSongs(songs, made);
    playlists.addOnlineSongs(onlineSongs, made);
    m_importScreen->setVisible(false);
    QStringList rows;
    for (const Song &song : songs)
        rows << u"playlistSongRow_"_s + song.title();
    for (const OnlineSong &song : onlineSongs)
        rows << u"playlistOnlineRow_"_s + song.name();
    click(u"playlistsTabButton"_s);
    click(u"playlistRow_"_s + name);
    [&] { QTRY_VERIFY(shown(rows.constFirst())); }();
    return rows;
}

QStringList TestPlaylistScreens::openImportedSongs(const QList<Song> &songs, int firstShown)
{
    m_importScreen->setVisible(true);
    QStringList rows;
    for (const Song &song : songs)
        rows << u"importedSongRow_"_s + song.title();
    [&] {
        QVERIFY(QMetaObject::invokeMethod(item(u"importedSongList"_s), "positionViewAtIndex", Q_ARG(int, firstShown),
                                          Q_ARG(int, 1 /* ListView.Beginning */)));
        QTRY_VERIFY(shown(rows.constFirst()));
    }();
    return rows;
}

void TestPlaylistScreens::dragLeft(const QString &rowName, qreal share, int millisecondsPerStep)
{
    QQuickItem *row = item(rowName);
    QVERIFY2(row, qPrintable(rowName));
    const qreal y = row->height() / 2;
    const qreal from = row->width() - 24;
    QVERIFY2(m_screen->press(row, QPointF(from, y)), qPrintable(rowName));
    m_screen->moveTo(row, QPointF(from - share * row->width(), y), 8, millisecondsPerStep);
    m_screen->release();
}

void TestPlaylistScreens::rowsSwipeToTheirAction_data()
{
    QTest::addColumn<SwipedList>("list");
    QTest::addColumn<bool>("slow");
    const std::pair<SwipedList, const char *> lists[] = {
        {SwipedList::LocalPlaylist, "local playlist"},
        {SwipedList::OnlinePlaylist, "online playlist"},
        {SwipedList::LocalPlaylistSelecting, "local playlist while selecting"},
        {SwipedList::Imported, "imported songs"},
    };
    for (const auto &[list, name] : lists) {
        QTest::addRow("%s, quick drag", name) << list << false;
        QTest::addRow("%s, slow drag", name) << list << true;
    }
}

// A row of every list that carries the swipe action follows a drag to the left whatever its
// content takes clicks for (a song row plays on a click and opens its menu on a hold), quickly or
// slower than a hold: a short drag leaves 删除 shown and a click on it acts, a drag past half the row
// acts at once. A drag neither plays, nor selects, nor opens a menu.
void TestPlaylistScreens::rowsSwipeToTheirAction()
{
    QFETCH(SwipedList, list);
    QFETCH(bool, slow);
    // Slow: the whole drag lasts twice the time a press must be held to open a menu.
    const int millisecondsPerStep = slow ? QGuiApplication::styleHints()->mousePressAndHoldInterval() / 4 : 10;
    LocalMusicImportService &store = LocalMusicImportService::shared();
    const QList<Song> songs = store.importedSongs().mid(20, 3);
    QStringList rows;
    QString listName = u"playlistSongList"_s;
    switch (list) {
    case SwipedList::LocalPlaylist:
    case SwipedList::LocalPlaylistSelecting:
        rows = openFreshPlaylist(u"滑动"_s, PlaylistType::local, songs);
        break;
    case SwipedList::OnlinePlaylist:
        rows = openFreshPlaylist(
            u"滑动在线"_s, PlaylistType::online, {},
            {OnlineSong(u"swipe-1"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, MusicPlatform::netease),
             OnlineSong(u"swipe-2"_s, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, MusicPlatform::kuwo),
             OnlineSong(u"swipe-3"_s, u"夜曲"_s, u"周杰伦"_s, u"十一月的萧邦"_s, MusicPlatform::qq)});
        break;
    case SwipedList::Imported:
        listName = u"importedSongList"_s;
        rows = openImportedSongs(songs, 20);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    MultiSelectManager &selection = MultiSelectManager::shared();
    if (list == SwipedList::LocalPlaylistSelecting) {
        click(u"multiSelectSwitch"_s);
        QTRY_VERIFY(selection.isMultiSelectMode());
    }
    AudioPlayerService &player = AudioPlayerService::shared();
    player.stop();
    QSignalSpy played(&player, &AudioPlayerService::currentSongChanged);
    QSignalSpy playedOnline(&player, &AudioPlayerService::currentOnlineSongChanged);
    const int before = item(listName)->property("count").toInt();
    // The removal an imported song asks to confirm, as its right-click menu does.
    const auto confirmIfAsked = [&] {
        if (list != SwipedList::Imported)
            return;
        QTRY_VERIFY(popupOpen(u"deleteSongAlert"_s));
        click(u"alertConfirmButton"_s);
    };
    const auto nothingElseHappened = [&](const QString &row) {
        QCOMPARE(played.count(), 0);
        QCOMPARE(playedOnline.count(), 0);
        QCOMPARE(selection.selectedLocalCount(), qsizetype(0));
        QVERIFY2(!shown(u"favoriteMenuItem"_s) && !shown(u"rowActionMenuItem"_s),
                 qPrintable(row + u": a menu opened"_s));
    };

    // A third of the row: 删除 stays shown beside it and acts on a click.
    dragLeft(rows.at(0), 0.3, millisecondsPerStep);
    QQuickItem *action = nullptr;
    QTRY_VERIFY2((action = m_screen->item(u"swipeActionButton"_s)) && action->isVisible()
                     && item(rows.at(0))->isAncestorOf(action),
                 qPrintable(rows.at(0) + u" shows no 删除"_s));
    QVERIFY(m_screen->waitUntilStill(action));
    nothingElseHappened(rows.at(0));
    QVERIFY(m_screen->click(action));
    confirmIfAsked();
    QTRY_COMPARE(item(listName)->property("count").toInt(), before - 1);
    QTRY_VERIFY(!item(rows.at(0)));

    // Past half the row: gone at once.
    dragLeft(rows.at(1), 0.7, millisecondsPerStep);
    confirmIfAsked();
    QTRY_COMPARE(item(listName)->property("count").toInt(), before - 2);
    QTRY_VERIFY(!item(rows.at(1)));
    nothingElseHappened(rows.at(1));

    if (list == SwipedList::LocalPlaylistSelecting) {
        click(u"multiSelectSwitch"_s);
        QTRY_VERIFY(!selection.isMultiSelectMode());
    }
    if (list == SwipedList::Imported)
        m_importScreen->setVisible(false);
    else
        click(u"navigationBackButton"_s);
}

void TestPlaylistScreens::swipedRowClosesWhenTheUserTurnsElsewhere_data()
{
    QTest::addColumn<SwipedList>("list");
    QTest::addColumn<Elsewhere>("elsewhere");
    QTest::addRow("local playlist, another row tapped") << SwipedList::LocalPlaylist << Elsewhere::TapAnotherRow;
    QTest::addRow("local playlist, scrolled") << SwipedList::LocalPlaylist << Elsewhere::Wheel;
    QTest::addRow("online playlist, scrolled") << SwipedList::OnlinePlaylist << Elsewhere::Wheel;
    QTest::addRow("imported songs, another row tapped") << SwipedList::Imported << Elsewhere::TapAnotherRow;
    QTest::addRow("imported songs, scrolled") << SwipedList::Imported << Elsewhere::Wheel;
}

// A row swiped open closes as soon as the user turns to something else: a tap on another row
// (which plays that row's song) or the list scrolled with the wheel.
void TestPlaylistScreens::swipedRowClosesWhenTheUserTurnsElsewhere()
{
    QFETCH(SwipedList, list);
    QFETCH(Elsewhere, elsewhere);
    LocalMusicImportService &store = LocalMusicImportService::shared();
    // Enough songs for the list to scroll.
    const QList<Song> songs = store.importedSongs().mid(40, 20);
    QStringList rows;
    QString listName = u"playlistSongList"_s;
    switch (list) {
    case SwipedList::LocalPlaylist:
    case SwipedList::LocalPlaylistSelecting:
        rows = openFreshPlaylist(u"滑开"_s, PlaylistType::local, songs);
        break;
    case SwipedList::OnlinePlaylist: {
        QList<OnlineSong> online;
        for (int index = 0; index < 20; ++index)
            online << OnlineSong(u"open-%1"_s.arg(index), u"在线 %1"_s.arg(index), u"歌手"_s, u"专辑"_s,
                                 MusicPlatform::netease);
        rows = openFreshPlaylist(u"滑开在线"_s, PlaylistType::online, {}, online);
        break;
    }
    case SwipedList::Imported:
        listName = u"importedSongList"_s;
        rows = openImportedSongs(songs, 40);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    AudioPlayerService &player = AudioPlayerService::shared();
    player.stop();

    dragLeft(rows.at(1), 0.3, 10);
    QPointer<QQuickItem> open = item(rows.at(1));
    QTRY_VERIFY2(open && open->property("offset").toReal() < 0 && open->property("dragging") == false,
                 qPrintable(rows.at(1) + u" did not open"_s));
    QQuickItem *action = item(u"swipeActionButton"_s);
    QVERIFY(action && open->isAncestorOf(action));
    QVERIFY(m_screen->waitUntilStill(action));

    QQuickItem *view = item(listName);
    const qreal scrolledFrom = view->property("contentY").toReal();
    if (elsewhere == Elsewhere::TapAnotherRow) {
        click(rows.at(2));
        QTRY_VERIFY(player.currentSong() && player.currentSong()->id() == songs.at(2).id());
    } else {
        QVERIFY(m_screen->wheel(view, -1));
        QTRY_VERIFY(view->property("contentY").toReal() > scrolledFrom);
        QTRY_VERIFY(!view->property("moving").toBool());
    }
    QVERIFY2(open, "the row scrolled out of the list");
    QTRY_COMPARE(open->property("offset").toReal(), 0.0);
    QTRY_VERIFY(!action->isVisible());
    player.stop();

    if (list == SwipedList::Imported)
        m_importScreen->setVisible(false);
    else
        click(u"navigationBackButton"_s);
}

// The swipe leaves the row's own pointer answers alone: a click plays the playlist from that
// song, a press held in place opens the song's menu where it was pressed.
void TestPlaylistScreens::playlistRowPlaysOnClickAndOpensItsMenuOnHold()
{
    const QList<Song> songs = LocalMusicImportService::shared().importedSongs().mid(30, 3);
    const QStringList rows = openFreshPlaylist(u"点按"_s, PlaylistType::local, songs);
    if (QTest::currentTestFailed())
        return;
    AudioPlayerService &player = AudioPlayerService::shared();
    player.stop();

    click(rows.at(1));
    QTRY_VERIFY(player.currentSong() && player.currentSong()->id() == songs.at(1).id());
    QCOMPARE(player.queue().size(), songs.size());
    QCOMPARE(player.currentIndex(), 1);
    player.stop();
    QSignalSpy played(&player, &AudioPlayerService::currentSongChanged);

    QQuickItem *row = item(rows.at(2));
    const QPointF at(row->width() / 3, row->height() / 2);
    QVERIFY(m_screen->press(row, at));
    QTRY_VERIFY(shown(u"favoriteMenuItem"_s));
    m_screen->release();
    QQuickItem *entry = item(u"favoriteMenuItem"_s);
    QVERIFY(m_screen->waitUntilStill(entry));
    // The menu opens at the height of the press (moved sideways as far as it must to fit).
    const QPointF pressed = row->mapToScene(at);
    const qreal entryTop = entry->mapToScene(QPointF()).y();
    QVERIFY2(qAbs(entryTop - pressed.y()) < 40,
             qPrintable(u"menu entry at %1 for a press at %2"_s.arg(entryTop).arg(pressed.y())));
    QCOMPARE(played.count(), 0);
    QVERIFY(item(rows.at(2)));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!shown(u"favoriteMenuItem"_s));
    click(u"navigationBackButton"_s);
}

void TestPlaylistScreens::returnConfirmsANameSheet_data()
{
    QTest::addColumn<NameSheet>("sheet");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addRow("new playlist, Return") << NameSheet::Create << int(Qt::Key_Return) << u"回车新建"_s;
    QTest::addRow("new playlist, keypad Enter") << NameSheet::Create << int(Qt::Key_Enter) << u"小键盘新建"_s;
    QTest::addRow("rename from the tab") << NameSheet::RenameFromTab << int(Qt::Key_Return) << u"回车改名"_s;
    QTest::addRow("rename from the playlist's screen") << NameSheet::RenameFromPlaylist << int(Qt::Key_Return)
                                                       << u"回车改名二"_s;
}

// A sheet that asks for one name takes Return in its field as a click on its confirming button,
// and, like that button, only once the name can be used.
void TestPlaylistScreens::returnConfirmsANameSheet()
{
    QFETCH(NameSheet, sheet);
    QFETCH(int, key);
    QFETCH(QString, name);
    PlaylistService &playlists = PlaylistService::shared();
    m_importScreen->setVisible(false);
    click(u"playlistsTabButton"_s);
    QString sheetName = u"createPlaylistSheet"_s;
    QString field = u"createPlaylistNameInput"_s;
    std::optional<Playlist> renamed;
    if (sheet == NameSheet::Create) {
        click(u"createPlaylistButton"_s);
    } else {
        if (const std::optional<Playlist> old = playlistNamed(u"改名前"_s))
            playlists.deletePlaylist(*old);
        renamed = playlists.createPlaylist(u"改名前"_s);
        QTRY_VERIFY(shown(u"playlistRow_改名前"_s));
        if (sheet == NameSheet::RenameFromTab) {
            click(u"playlistRow_改名前"_s, Qt::RightButton);
            click(u"renamePlaylistMenuItem"_s);
            sheetName = u"renamePlaylistSheet"_s;
            field = u"renamePlaylistNameInput"_s;
        } else {
            click(u"playlistRow_改名前"_s);
            click(u"playlistMenuButton"_s);
            click(u"renameMenuItem"_s);
            sheetName = u"renameDetailSheet"_s;
            field = u"detailRenameNameInput"_s;
        }
    }
    QTRY_VERIFY(popupOpen(sheetName));
    QQuickItem *input = item(field);
    QVERIFY(input);
    QTRY_VERIFY(input->hasActiveFocus());

    // No name yet: the button is off and the key does nothing.
    QVERIFY(QMetaObject::invokeMethod(input, "selectAll"));
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTRY_COMPARE(input->property("text").toString(), QString());
    QVERIFY(!item(u"sheetTrailingButton"_s)->isEnabled());
    const qsizetype count = playlists.playlists().size();
    QTest::keyClick(m_window, Qt::Key(key));
    QVERIFY(popupOpen(sheetName));
    QCOMPARE(playlists.playlists().size(), count);

    QVERIFY(m_screen->commitText(field, name));
    QTRY_VERIFY(item(u"sheetTrailingButton"_s)->isEnabled());
    QTest::keyClick(m_window, Qt::Key(key));
    QTRY_VERIFY(playlistNamed(name));
    QTRY_VERIFY(!popupOpen(sheetName));
    if (renamed) {
        QCOMPARE(playlistNamed(name)->id(), renamed->id());
        QVERIFY(!playlistNamed(u"改名前"_s));
    } else {
        QCOMPARE(playlists.playlists().size(), count + 1);
    }
    if (sheet == NameSheet::RenameFromPlaylist)
        click(u"navigationBackButton"_s);
}

void TestPlaylistScreens::screensInEveryTheme_data()
{
    ThemeRows::add();
}

void TestPlaylistScreens::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    const QString name = ThemeType::rawValue(theme);
    QVERIFY(m_screen->switchTheme(theme));

    // A playlist with songs and one borrowing its first song's cover.
    if (!playlistNamed(u"旅行"_s)) {
        const Playlist made = PlaylistService::shared().createPlaylist(u"旅行"_s);
        PlaylistService::shared().addSongs(LocalMusicImportService::shared().importedSongs().mid(5, 8), made);
        PlaylistService::shared().createPlaylist(u"在线收藏"_s, QString(), PlaylistType::online);
    }
    click(u"playlistsTabButton"_s);
    QTRY_VERIFY(shown(u"playlistRow_旅行"_s));
    screenshot(name + u"-playlists"_s);

    click(u"playlistRow_旅行"_s);
    QTRY_COMPARE(item(u"playlistSongList"_s)->property("count").toInt(), 8);
    screenshot(name + u"-playlist-detail"_s);
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"playlistRow_旅行"_s));

    m_importScreen->setVisible(true);
    QTRY_VERIFY(shown(u"importedSongList"_s));
    screenshot(name + u"-import"_s);
    m_importScreen->setVisible(false);
}

QTEST_MAIN(TestPlaylistScreens)
#include "tst_playlistscreens.moc"
