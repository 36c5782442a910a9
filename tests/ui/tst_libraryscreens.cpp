#include "support/AudioFixtures.h"
#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/SongRowMenu.h"
#include "support/ThemeRows.h"

#include "models/Playlist.h"
#include "platform/AppPaths.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "viewmodels/common/ToastCenter.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)
Q_DECLARE_METATYPE(SongRowMenu::Action)

using namespace Qt::Literals::StringLiterals;

// The library and search tabs in the whole application, on a temporary home whose music folder
// holds three tagged files and whose import store holds twelve songs: a tap on a song plays it
// with the list as queue, an album opens with its tracks in order, selected songs go to a
// playlist, a search finds songs and keeps its query. Each theme leaves screenshots of the
// screens in the build tree (tests/screens/<theme>-library-….png).
class TestLibraryScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void songTapPlaysWithTheListAsQueue();
    void albumPageListsTracksInOrder();
    void albumPageHeaderShowsItsCardsCover();
    void cardsAndRowsShowTheirRecordsPictures_data();
    void cardsAndRowsShowTheirRecordsPictures();
    void detailPageOpensAtTheTopOfItsHeader_data();
    void detailPageOpensAtTheTopOfItsHeader();
    void selectedSongsGoToAPlaylist();
    void searchFindsAndRemembers();
    void importScreenOpensFromTheToolbar();
    void rowMenuActs_data();
    void rowMenuActs();
    void playlistSubmenuOpensBesideTheMenu_data();
    void playlistSubmenuOpensBesideTheMenu();
    void escClosesTheMenuFromItsSubmenu();
    void songMenuEntriesShowTheirSymbols();
    void toastStaysItsTimeOnABusyWindow();
    void toastAskedForAgainAsItGoesStillGoes();
    void tappingTheShownTabGoesBackToItsRoot();
    void locateRevealsTheSongFromAnotherTab_data();
    void locateRevealsTheSongFromAnotherTab();
    void songRowsStayLean();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    bool shown(const QString &objectName) const { return m_driver->shown(objectName); }
    void click(const QString &objectName);
    void waitForStillStack();
    // Opens the menu of the second song row where it is right-clicked (a share of its width), then
    // the submenu of 添加到歌单, which lists kSubmenuPlaylist.
    void openPlaylistSubmenu(double across);
    // Clicks the segment of a picker.
    void pick(const QString &pickerName, int segment, int segments);
    // Of a page at rest, not half slid in.
    void screenshot(const QString &name)
    {
        waitForStillStack();
        QVERIFY(m_driver->screenshot(name, 100));
    }
    // The picture source of the card or row (<prefix><index>, or the card inside it) that shows
    // the record of that name; invalid when there is none.
    QVariant pictureSource(const QString &prefix, const QString &name, const char *property) const;
    // Types the text into the focused field, one key event per character (Chinese included).
    void typeText(const QString &text) { m_driver->typeKeys(text); }

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
};

namespace {

const QString kSubmenuPlaylist = QStringLiteral("旁边");

QStringList titles(const QList<Song> &songs)
{
    QStringList result;
    for (const Song &song : songs)
        result << song.title();
    return result;
}

// The submenu of 添加到歌单 lists kSubmenuPlaylist.
void haveSubmenuPlaylist()
{
    PlaylistService &playlists = PlaylistService::shared();
    if (std::none_of(playlists.playlists().cbegin(), playlists.playlists().cend(),
                     [](const Playlist &each) { return each.name() == kSubmenuPlaylist; }))
        playlists.createPlaylist(kSubmenuPlaylist);
}

} // namespace

// A stack view takes no clicks while it pushes or pops a page.
void TestLibraryScreens::waitForStillStack()
{
    if (QQuickItem *stack = item(u"libraryStack"_s))
        QTRY_VERIFY(!stack->property("busy").toBool());
}

void TestLibraryScreens::click(const QString &objectName)
{
    waitForStillStack();
    QVERIFY2(m_driver->click(objectName), qPrintable(objectName));
}

void TestLibraryScreens::pick(const QString &pickerName, int segment, int segments)
{
    waitForStillStack();
    QTRY_VERIFY2(shown(pickerName), qPrintable(pickerName));
    QQuickItem *picker = item(pickerName);
    const qreal width = (picker->width() - 8) / segments;
    QVERIFY2(m_driver->click(picker, QPointF(4 + width * (segment + 0.5), picker->height() / 2)), qPrintable(pickerName));
}

QVariant TestLibraryScreens::pictureSource(const QString &prefix, const QString &name, const char *property) const
{
    for (int index = 0; QQuickItem *cell = item(prefix + QString::number(index)); ++index) {
        for (QQuickItem *candidate : QList<QQuickItem *>{cell} + cell->childItems()) {
            const QVariant source = candidate->property(property);
            if (source.isValid() && candidate->property("name").toString() == name)
                return source;
        }
    }
    return {};
}

void TestLibraryScreens::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    const QString music = m_app->musicDirectory();
    AudioFixtures fixtures;
    int track = 0;
    for (const QString &title : {u"晴天"_s, u"七里香"_s, u"稻香"_s}) {
        const QString made = fixtures.tone(u"m%1.flac"_s.arg(track), 440, 0.3, 44100,
                                           {u"-metadata"_s, u"title="_s + title, u"-metadata"_s, u"artist=周杰伦"_s,
                                            u"-metadata"_s, u"album=音乐文件夹"_s, u"-metadata"_s,
                                            u"track=%1"_s.arg(3 - track)});
        QVERIFY(QFile::copy(made, QDir(music).filePath(u"m%1.flac"_s.arg(track))));
        ++track;
    }
    // The folder's cover, beside its songs, as a ripped album keeps it.
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(200, 40, 40));
    QVERIFY(cover.save(QDir(music).filePath(u"cover.png"_s)));
    QList<ImportedLibraryFixture::Entry> imported;
    for (int i = 0; i < 12; ++i)
        imported.append({u"导入 %1"_s.arg(i, 2, 10, QLatin1Char('0')), i % 2 ? u"乐队"_s : u"歌手"_s,
                         i < 6 ? u"第一张"_s : u"第二张"_s, 12 - i});
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          imported));
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));

    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    QTRY_COMPARE_WITH_TIMEOUT(LyraboxViewModel::shared().catalog().localSongs().size(), 15, 20000);
}

// Each test starts on the library's songs, with nothing selected and no page pushed.
void TestLibraryScreens::init()
{
    MultiSelectManager::shared().exitMultiSelectMode();
    click(u"libraryTabButton"_s);
    QTRY_VERIFY(shown(u"libraryPage"_s));
    QQuickItem *stack = item(u"libraryStack"_s);
    QVERIFY(stack);
    while (stack->property("depth").toInt() > 1) {
        const int depth = stack->property("depth").toInt();
        click(u"navigationBackButton"_s);
        QTRY_COMPARE(stack->property("depth").toInt(), depth - 1);
    }
    QTRY_VERIFY(shown(u"categoryPicker"_s));
    pick(u"sourcePicker"_s, 0, 2);
    pick(u"categoryPicker"_s, 0, 3);
    QTRY_VERIFY(shown(u"songList"_s));
}

void TestLibraryScreens::songTapPlaysWithTheListAsQueue()
{
    QTRY_COMPARE(item(u"songCountText"_s)->property("text").toString(), u"15 首歌曲"_s);
    click(u"songRow4"_s);
    const AudioPlayerService &player = AudioPlayerService::shared();
    const QList<Song> local = LyraboxViewModel::shared().catalog().localSongs();
    QTRY_VERIFY(player.currentSong());
    QCOMPARE(player.currentSong()->id(), local.at(4).id());
    QCOMPARE(titles(player.queue()), titles(local));
    QCOMPARE(player.currentIndex(), 4);
    // The row of the current song wears the accent colour, as readable text.
    QQuickItem *title = QuickItemSearch::find(item(u"songRow4"_s), u"songRowTitle"_s);
    QVERIFY(title);
    // Compared as 8-bit channels: QML hands the colour back in a colour model of its own.
    QTRY_COMPARE(title->property("color").value<QColor>().rgba(),
                 ThemeManager::shared().currentTheme().look.accentTextColor.rgba());
}

void TestLibraryScreens::albumPageListsTracksInOrder()
{
    pick(u"categoryPicker"_s, 1, 3);
    QTRY_VERIFY(shown(u"albumGrid"_s));
    // Albums by name in code-point order: 第一张, 第二张, 音乐文件夹.
    click(u"albumCard0"_s);
    QTRY_VERIFY(shown(u"albumPage"_s));
    QTRY_COMPARE(item(u"albumTitle"_s)->property("text").toString(), u"第一张"_s);
    auto *tracks = item(u"albumTrackList"_s)->property("model").value<SongRowsModel *>();
    QVERIFY(tracks);
    QCOMPARE(titles(tracks->songs()),
             (QStringList{u"导入 05"_s, u"导入 04"_s, u"导入 03"_s, u"导入 02"_s, u"导入 01"_s, u"导入 00"_s}));
    click(u"albumTrack1"_s);
    const AudioPlayerService &player = AudioPlayerService::shared();
    QTRY_COMPARE(player.currentSong()->title(), u"导入 04"_s);
    QCOMPARE(titles(player.queue()), titles(tracks->songs()));
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(!shown(u"albumPage"_s));
    QTRY_VERIFY(shown(u"albumGrid"_s));
}

// The header of an album page shows the picture its card in the grid shows, not the placeholder.
void TestLibraryScreens::albumPageHeaderShowsItsCardsCover()
{
    pick(u"categoryPicker"_s, 1, 3);
    QVariant cardCover;
    QTRY_VERIFY((cardCover = pictureSource(u"albumCard"_s, u"音乐文件夹"_s, "coverSource")).isValid());
    QVERIFY(!cardCover.toUrl().isEmpty());
    click(u"albumCard2"_s);
    QTRY_VERIFY(shown(u"albumPage"_s));
    QTRY_COMPARE(item(u"albumTitle"_s)->property("text").toString(), u"音乐文件夹"_s);
    QQuickItem *header = item(u"albumHeaderCover"_s);
    QVERIFY(header);
    QCOMPARE(header->property("source").toUrl(), cardCover.toUrl());
    QTRY_VERIFY(header->property("hasPicture").toBool());
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(!shown(u"albumPage"_s));
}

void TestLibraryScreens::cardsAndRowsShowTheirRecordsPictures_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("hasCover");
    // The music folder's records render their files' pictures; the imported songs carry none.
    QTest::addRow("music-folder album") << 1 << u"albumCard"_s << u"音乐文件夹"_s << QByteArray("coverSource") << true;
    QTest::addRow("imported album") << 1 << u"albumCard"_s << u"第一张"_s << QByteArray("coverSource") << false;
    QTest::addRow("music-folder artist") << 2 << u"artistRow"_s << u"周杰伦"_s << QByteArray("avatarSource") << true;
    QTest::addRow("imported artist") << 2 << u"artistRow"_s << u"乐队"_s << QByteArray("avatarSource") << false;
}

// A card or row asks the artwork provider for its record's picture, and shows the placeholder
// for a record without one.
void TestLibraryScreens::cardsAndRowsShowTheirRecordsPictures()
{
    QFETCH(int, category);
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(bool, hasCover);
    pick(u"categoryPicker"_s, category, 3);
    QVariant source;
    QTRY_VERIFY((source = pictureSource(prefix, name, property.constData())).isValid());
    const QString shown = source.toUrl().toString();
    if (hasCover)
        QVERIFY2(shown.startsWith(u"image://artwork/"_s), qPrintable(shown));
    else
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
}

void TestLibraryScreens::detailPageOpensAtTheTopOfItsHeader_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("list");
    QTest::addRow("album") << 1 << u"albumCard0"_s << u"albumPage"_s << u"albumTrackList"_s;
    QTest::addRow("artist") << 2 << u"artistRow0"_s << u"artistPage"_s << u"artistSongList"_s;
}

// A header whose picture came after the list had laid it out would grow upwards, under the bar.
void TestLibraryScreens::detailPageOpensAtTheTopOfItsHeader()
{
    QFETCH(int, category);
    QFETCH(QString, opener);
    QFETCH(QString, page);
    QFETCH(QString, list);
    pick(u"categoryPicker"_s, category, 3);
    click(opener);
    QTRY_VERIFY(shown(page));
    waitForStillStack();
    QVERIFY(item(list)->property("atYBeginning").toBool());
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(!shown(page));
}

void TestLibraryScreens::selectedSongsGoToAPlaylist()
{
    PlaylistService &playlists = PlaylistService::shared();
    const Playlist playlist = playlists.createPlaylist(u"周末"_s);
    // Whole inside the list's frame, not scrolled away above it.
    const auto inList = [this](const QString &name) {
        const QQuickItem *list = item(u"songList"_s);
        const QQuickItem *target = item(name);
        return list && target && target->isVisible()
            && list->mapRectToScene(list->boundingRect()).contains(target->mapRectToScene(target->boundingRect()));
    };
    QTRY_VERIFY(inList(u"songCountText"_s));
    click(u"multiSelectButton"_s);
    QTRY_VERIFY(MultiSelectManager::shared().isMultiSelectMode());
    // The bar that adds the selection is in view as the selection starts, and stays there.
    QTRY_VERIFY(inList(u"selectAllButton"_s) && inList(u"addSelectionButton"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"selectAllButton"_s)));
    QVERIFY(inList(u"selectAllButton"_s) && inList(u"addSelectionButton"_s));
    click(u"songRow6"_s);
    click(u"songRow2"_s);
    QTRY_COMPARE(MultiSelectManager::shared().selectedLocalCount(), 2);
    click(u"addSelectionButton"_s);
    click(u"pickPlaylist_周末"_s);
    QTRY_VERIFY(!MultiSelectManager::shared().isMultiSelectMode());
    // The list is where it was: its count heads it again.
    QTRY_VERIFY(inList(u"songCountText"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"songCountText"_s)));
    QVERIFY(inList(u"songCountText"_s));
    const QList<Song> local = LyraboxViewModel::shared().catalog().localSongs();
    const Playlist stored = *std::find(playlists.playlists().cbegin(), playlists.playlists().cend(), playlist);
    QCOMPARE(stored.songIds(), (QStringList{local.at(2).id(), local.at(6).id()}));
}

void TestLibraryScreens::searchFindsAndRemembers()
{
    click(u"searchTabButton"_s);
    QTRY_VERIFY(shown(u"searchPage"_s));
    QTRY_VERIFY(shown(u"searchPlaceholder"_s));
    click(u"searchField"_s);
    typeText(u"导入 1"_s);
    QTRY_VERIFY(shown(u"localResults"_s));
    QTRY_COMPARE(item(u"resultSectionTitle"_s)->property("text").toString(), u"歌曲 (2)"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(shown(u"historyChip0"_s));
    click(u"localHit1"_s);
    QTRY_COMPARE(AudioPlayerService::shared().currentSong()->title(), u"导入 11"_s);
    // The queue is the whole library.
    QCOMPARE(AudioPlayerService::shared().queue().size(), 15);

    click(u"clearHistoryButton"_s);
    QTRY_VERIFY(!shown(u"historyChip0"_s));
}

void TestLibraryScreens::importScreenOpensFromTheToolbar()
{
    // The import link stays in every category.
    pick(u"categoryPicker"_s, 2, 3);
    QTRY_VERIFY(shown(u"artistList"_s));
    click(u"importButton"_s);
    QTRY_VERIFY(shown(u"importPage"_s));
    // The import screen lists the twelve imported songs.
    QTRY_VERIFY(shown(u"importedSongList"_s));
    QTRY_COMPARE(item(u"importedSongList"_s)->property("count").toInt(), 12);
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(!shown(u"importPage"_s));
    QTRY_VERIFY(shown(u"artistList"_s));
}

void TestLibraryScreens::playlistSubmenuOpensBesideTheMenu_data()
{
    QTest::addColumn<double>("across");
    QTest::addRow("near the left edge") << 0.05;
    QTest::addRow("a third in") << 0.33;
    QTest::addRow("in the middle") << 0.5;
    QTest::addRow("near the right edge") << 0.95;
}

void TestLibraryScreens::openPlaylistSubmenu(double across)
{
    haveSubmenuPlaylist();
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = item(u"songRow1"_s)) && row->isVisible());
    waitForStillStack();
    QTest::mouseClick(m_window, Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() * across, row->height() / 2)).toPoint());
    QTRY_VERIFY(shown(u"playlistSubmenuItem"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"playlistSubmenuItem"_s)));
    click(u"playlistSubmenuItem"_s);
}

// Wherever on the row the menu is asked for, 添加到歌单 opens its submenu beside the menu, never
// over its own entry, even where the window has room on neither side of where the menu opened.
void TestLibraryScreens::playlistSubmenuOpensBesideTheMenu()
{
    QFETCH(double, across);
    const auto closeMenus = qScopeGuard([this] {
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"favoriteMenuItem"_s));
    });
    openPlaylistSubmenu(across);
    QVERIFY(SongRowMenu::opensBesideItsEntry(*m_driver, u"playlistMenuItem_"_s + kSubmenuPlaylist));
}

// The pointer still rests on 添加到歌单 when Esc is pressed in its submenu: a submenu closed alone
// would open again under it, so Esc closes the whole menu.
void TestLibraryScreens::escClosesTheMenuFromItsSubmenu()
{
    haveSubmenuPlaylist();
    // An album page is made afresh, and its song menu with it: no click has opened this submenu.
    pick(u"categoryPicker"_s, 1, 3);
    click(u"albumCard1"_s);
    QTRY_VERIFY(shown(u"albumPage"_s));
    waitForStillStack();
    QVERIFY(m_driver->click(u"albumTrack1"_s, Qt::RightButton));
    QTRY_VERIFY(shown(u"playlistSubmenuItem"_s));
    // The pointer rests on 添加到歌单 until its submenu opens, as a mouse user opens it.
    QVERIFY(m_driver->hover(item(u"playlistSubmenuItem"_s)));
    const QString submenuEntry = u"playlistMenuItem_"_s + kSubmenuPlaylist;
    QTRY_VERIFY(shown(submenuEntry));
    QVERIFY(m_driver->waitUntilStill(item(submenuEntry)));
    QObject *menu = item(u"favoriteMenuItem"_s)->property("menu").value<QObject *>();
    QObject *submenu = item(submenuEntry)->property("menu").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QVERIFY(!submenu->property("visible").toBool());
}

// Each entry of a song row's menu, the submenu's own entry included, with its label and symbol.
void TestLibraryScreens::songMenuEntriesShowTheirSymbols()
{
    const auto closeMenu = qScopeGuard([this] {
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"favoriteMenuItem"_s));
    });
    QVERIFY(m_driver->click(u"songRow1"_s, Qt::RightButton));
    QTRY_VERIFY(shown(u"playNextMenuItem"_s));
    QStringList entries;
    for (const QString &entry : {u"favoriteMenuItem"_s, u"playlistSubmenuItem"_s, u"playNextMenuItem"_s})
        entries << item(entry)->property("text").toString() + u" "_s + item(entry)->property("symbol").toString();
    QCOMPARE(entries, QStringList({u"喜欢 heart"_s, u"添加到歌单 text.badge.plus"_s, u"下一首播放 text.insert"_s}));
}

void TestLibraryScreens::rowMenuActs_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<SongRowMenu::Action>("action");
    for (const QString &list : {u"library"_s, u"search"_s, u"album"_s}) {
        QTest::addRow("%s: like", qPrintable(list)) << list << SongRowMenu::Action::Like;
        QTest::addRow("%s: add to playlist", qPrintable(list)) << list << SongRowMenu::Action::AddToPlaylist;
        QTest::addRow("%s: play next", qPrintable(list)) << list << SongRowMenu::Action::PlayNext;
    }
}

// The right-click menu of a song row, in each list that shows library songs: 喜欢 adds the song to
// the favourites, 添加到歌单 to the playlist picked in the submenu, each with a short toast, and
// 下一首播放 puts it right after the current song.
void TestLibraryScreens::rowMenuActs()
{
    QFETCH(QString, list);
    QFETCH(SongRowMenu::Action, action);
    PlaylistService &playlists = PlaylistService::shared();
    const QString playlistName = u"行菜单"_s;
    Playlist target;
    for (const Playlist &playlist : playlists.playlists())
        if (playlist.name() == playlistName)
            target = playlist;
    if (target.id().isEmpty())
        target = playlists.createPlaylist(playlistName);
    const QList<Song> local = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService &player = AudioPlayerService::shared();
    player.playSong(local.at(0), local);

    QString rowName;
    if (list == u"library"_s) {
        rowName = u"songRow3"_s;
    } else if (list == u"search"_s) {
        click(u"searchTabButton"_s);
        QTRY_VERIFY(shown(u"searchField"_s));
        if (shown(u"clearButton"_s))
            click(u"clearButton"_s);
        click(u"searchField"_s);
        typeText(u"导入 0"_s);
        rowName = u"localHit2"_s;
    } else {
        pick(u"categoryPicker"_s, 1, 3);
        click(u"albumCard1"_s);
        QTRY_VERIFY(shown(u"albumPage"_s));
        rowName = u"albumTrack2"_s;
    }
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = item(rowName)) && row->isVisible());
    const QString songId = SongRowMenu::songIdOf(row);
    const auto song = std::find_if(local.cbegin(), local.cend(), [&](const Song &each) { return each.id() == songId; });
    QVERIFY2(song != local.cend(), qPrintable(songId));
    if (playlists.isFavorite(*song))
        playlists.toggleFavorite(*song);

    waitForStillStack();
    QVERIFY(SongRowMenu::choose(*m_driver, rowName, action, playlistName));
    QString toast;
    switch (action) {
    case SongRowMenu::Action::Like:
        QTRY_VERIFY(playlists.isFavorite(*song));
        toast = u"已喜欢"_s;
        break;
    case SongRowMenu::Action::AddToPlaylist:
        QTRY_VERIFY(std::find(playlists.playlists().cbegin(), playlists.playlists().cend(), target)
                        ->songIds().contains(song->id()));
        toast = u"已添加到「行菜单」"_s;
        break;
    case SongRowMenu::Action::PlayNext:
        QTRY_COMPARE(player.queue().at(player.currentIndex() + 1).id(), song->id());
        break;
    }
    if (!toast.isEmpty()) {
        QTRY_VERIFY(shown(u"toast"_s));
        QCOMPARE(item(u"toast"_s)->property("text").toString(), toast);
    }
    if (list == u"search"_s)
        click(u"clearButton"_s);
}

// A window busy right after the action (a long list rebuilt, a slow disk) draws the toast late; it
// still stays fully in view for its 1.8 seconds (a frame or two short, as read from the frames
// that show it; counted from the action it would be gone after some 0.5 seconds).
void TestLibraryScreens::toastStaysItsTimeOnABusyWindow()
{
    PlaylistService &playlists = PlaylistService::shared();
    const QList<Song> local = LyraboxViewModel::shared().catalog().localSongs();
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = item(u"songRow5"_s)) && row->isVisible());
    const QString songId = SongRowMenu::songIdOf(row);
    const auto song = std::find_if(local.cbegin(), local.cend(), [&](const Song &each) { return each.id() == songId; });
    QVERIFY(song != local.cend());
    if (playlists.isFavorite(*song))
        playlists.toggleFavorite(*song);
    QQuickItem *toast = item(u"toast"_s);
    QVERIFY(toast);
    QTRY_COMPARE(toast->opacity(), 0.0);

    // Each frame: when it was made and how much of the toast it shows.
    QElapsedTimer clock;
    clock.start();
    QList<std::pair<qint64, qreal>> frames;
    const QMetaObject::Connection framing = connect(m_window, &QQuickWindow::afterAnimating, this, [&] {
        frames.append({clock.elapsed(), toast->opacity()});
    });
    const QMetaObject::Connection busy = connect(&ToastCenter::shared(), &ToastCenter::messageChanged, this, [] {
        QTimer::singleShot(0, [] {
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < 1200) {
            }
        });
    });
    const auto disconnectAll = qScopeGuard([&] {
        disconnect(framing);
        disconnect(busy);
    });
    QVERIFY(SongRowMenu::choose(*m_driver, u"songRow5"_s, SongRowMenu::Action::Like));
    QTRY_VERIFY(playlists.isFavorite(*song));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && frames.last().second == 1.0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(frames.last().second == 0.0, 10000);
    qint64 firstFull = -1;
    qint64 lastFull = -1;
    for (const auto &[at, opacity] : frames) {
        if (opacity < 1.0)
            continue;
        if (firstFull < 0)
            firstFull = at;
        lastFull = at;
    }
    QVERIFY2(lastFull - firstFull >= 1500, qPrintable(u"fully shown for %1 ms"_s.arg(lastFull - firstFull)));
    playlists.toggleFavorite(*song);
}

// The library tab's button, tapped while an album page is open, comes back to the songs.
// A toast asked for again just as the one before it starts to go, while it is still whole on
// screen, stays its time and goes, rather than standing for good.
void TestLibraryScreens::toastAskedForAgainAsItGoesStillGoes()
{
    ToastCenter &toasts = ToastCenter::shared();
    QQuickItem *toast = item(u"toast"_s);
    QVERIFY(toast);
    QTRY_COMPARE(toast->opacity(), 0.0);
    bool askedAgain = false;
    const QMetaObject::Connection again = connect(&toasts, &ToastCenter::isShownChanged, this, [&] {
        if (!toasts.isShown() && !askedAgain) {
            askedAgain = true;
            toasts.show(u"第二条"_s);
        }
    });
    const auto disconnectAgain = qScopeGuard([again] { QObject::disconnect(again); });
    toasts.show(u"第一条"_s);
    QTRY_VERIFY_WITH_TIMEOUT(askedAgain, 5000);
    QCOMPARE(toast->opacity(), 1.0);
    QTRY_COMPARE_WITH_TIMEOUT(toast->opacity(), 0.0, 5000);
}

void TestLibraryScreens::tappingTheShownTabGoesBackToItsRoot()
{
    pick(u"categoryPicker"_s, 1, 3);
    click(u"albumCard0"_s);
    QTRY_VERIFY(shown(u"albumPage"_s));
    QVERIFY(m_driver->click(u"libraryTabButton"_s));
    QTRY_COMPARE(item(u"libraryStack"_s)->property("depth").toInt(), 1);
    QTRY_VERIFY(shown(u"albumGrid"_s));
}

void TestLibraryScreens::locateRevealsTheSongFromAnotherTab_data()
{
    QTest::addColumn<ThemeType::Value>("shownTheme");
    QTest::addColumn<ThemeType::Value>("switchedTo");
    // The switch builds every tab page anew; the library's only when it is shown again.
    QTest::addRow("after a theme switch") << ThemeType::Classic << ThemeType::Neumorphism;
    // The cartoon layout keeps only the shown tab's page.
    QTest::addRow("cartoon theme") << ThemeType::KawaiiPink << ThemeType::KawaiiPink;
}

// The mini player's locate badge, pressed on another tab, shows the library's songs with the
// playing song's row in view, whether or not the library's page exists at that moment.
void TestLibraryScreens::locateRevealsTheSongFromAnotherTab()
{
    QFETCH(ThemeType::Value, shownTheme);
    QFETCH(ThemeType::Value, switchedTo);
    if (ThemeManager::shared().currentThemeType() != shownTheme) {
        ThemeManager::shared().setCurrentThemeType(shownTheme);
        init();
    }
    const QList<Song> local = LyraboxViewModel::shared().catalog().localSongs();
    AudioPlayerService::shared().playSong(local.last(), local);
    pick(u"categoryPicker"_s, 1, 3);
    QTRY_VERIFY(shown(u"albumGrid"_s));
    click(u"playlistsTabButton"_s);
    QTRY_VERIFY(shown(u"playlistsPage"_s));
    ThemeManager::shared().setCurrentThemeType(switchedTo);
    QTRY_VERIFY(shown(u"playlistsPage"_s));

    // A right click opens the control fan; its locate badge takes a click.
    QTRY_VERIFY(shown(u"miniPlayerDisc"_s));
    QQuickItem *disc = item(u"miniPlayerDisc"_s);
    QVERIFY(m_driver->click(disc, Qt::RightButton));
    QTRY_VERIFY(shown(u"fanBadge_locate"_s));
    QTRY_COMPARE(item(u"controlFan"_s)->scale(), 1.0);
    // The badges only show where to click: the click is caught over the whole window while the fan
    // is open, and the place decides.
    QQuickItem *badge = item(u"fanBadge_locate"_s);
    QQuickItem *catcher = item(u"fanClickCatcher"_s);
    QVERIFY(m_driver->click(catcher, catcher->mapFromItem(badge, badge->boundingRect().center())));

    QTRY_VERIFY(shown(u"libraryPage"_s));
    QTRY_VERIFY(shown(u"songList"_s));
    const QString row = u"songRow%1"_s.arg(local.size() - 1);
    QQuickItem *list = item(u"songList"_s);
    const QRectF seen = list->mapRectToScene(list->boundingRect());
    QTRY_VERIFY2(shown(row) && seen.contains(item(row)->mapRectToScene(item(row)->boundingRect())),
                 qPrintable(row));
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
}

// The song list makes a row for every song that scrolls into view, so a row carries only what it
// draws: its card with one glow, the framed artwork, two lines and the duration, the selection
// mark: 33 items, the artwork frame casting a bare glow (37 when it drew a whole plate). Counted on
// a song without a cover (an imported one), whose frame holds the placeholder.
void TestLibraryScreens::songRowsStayLean()
{
    QTRY_VERIFY(item(u"songRow0"_s));
    QQuickItem *row = nullptr;
    for (int index = 0; !row && item(u"songRow%1"_s.arg(index)); ++index) {
        QQuickItem *candidate = item(u"songRow%1"_s.arg(index));
        if (QuickItemSearch::find(candidate, u"songRowTitle"_s)->property("text").toString().startsWith(u"导入"_s))
            row = candidate;
    }
    QVERIFY(row);
    qsizetype items = 0;
    const std::function<void(QQuickItem *)> count = [&](QQuickItem *within) {
        ++items;
        for (QQuickItem *child : within->childItems())
            count(child);
    };
    count(row);
    QVERIFY2(items <= 33, qPrintable(QString::number(items)));
}

void TestLibraryScreens::screensInEveryTheme_data()
{
    ThemeRows::add();
}

void TestLibraryScreens::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    const QString prefix = ThemeType::rawValue(theme) + u"-"_s;
    if (ThemeManager::shared().currentThemeType() != theme) {
        ThemeManager::shared().setCurrentThemeType(theme);
        init();
    }
    screenshot(prefix + u"library-songs"_s);
    pick(u"categoryPicker"_s, 1, 3);
    QTRY_VERIFY(shown(u"albumGrid"_s));
    screenshot(prefix + u"library-albums"_s);
    click(u"albumCard2"_s);
    QTRY_VERIFY(shown(u"albumPage"_s));
    screenshot(prefix + u"library-album-page"_s);
    click(u"navigationBackButton"_s);
    pick(u"categoryPicker"_s, 2, 3);
    QTRY_VERIFY(shown(u"artistList"_s));
    screenshot(prefix + u"library-artists"_s);
    click(u"artistRow0"_s);
    QTRY_VERIFY(shown(u"artistPage"_s));
    screenshot(prefix + u"library-artist-page"_s);
    click(u"navigationBackButton"_s);
    pick(u"categoryPicker"_s, 0, 3);
    click(u"multiSelectButton"_s);
    click(u"songRow1"_s);
    screenshot(prefix + u"library-selecting"_s);
    click(u"multiSelectButton"_s);

    click(u"searchTabButton"_s);
    QTRY_VERIFY(shown(u"searchField"_s));
    // An earlier test may have left its query.
    if (shown(u"clearButton"_s))
        click(u"clearButton"_s);
    click(u"searchField"_s);
    typeText(u"导入"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(shown(u"localResults"_s));
    screenshot(prefix + u"search-local"_s);
    click(u"clearButton"_s);
    QTRY_VERIFY(shown(u"searchPlaceholder"_s));
}

QTEST_MAIN(TestLibraryScreens)
#include "tst_libraryscreens.moc"
