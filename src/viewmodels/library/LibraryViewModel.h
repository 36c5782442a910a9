#pragma once

#include "viewmodels/common/SongRowsModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class LibraryNavigation;
class LyraboxViewModel;
class MultiSelectManager;

// The library tab's state: which source (本地: music folder then imported songs; 网盘: the WebDAV
// songs) and which category (歌曲, 专辑, 艺术家) is shown, the song list of the source as a list
// model, the albums and artists of the source (the view model's for the local source, grouped from
// the songs for WebDAV), the refresh, and the song list's taps and multi-selection.
//
// Everything follows the view model's change notice, so the lists follow the services at once.
// A locate kept by the library navigation (the mini player's, also one that came before this page
// was built) shows the song's source and the songs, then, a moment later (the list has been
// rebuilt by then), asks the view to scroll that song's row to the middle.
//
// The library view makes one for itself; the selection belongs to the shared MultiSelectManager
// and outlives it. Main thread only.
class LibraryViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Category category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QStringList sourceTitles READ sourceTitles CONSTANT)
    Q_PROPERTY(QStringList categoryTitles READ categoryTitles CONSTANT)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY sourceChanged)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY categoryChanged)
    // Which cartoon heads the list in the pink theme: the run's hash of the category's title.
    Q_PROPERTY(int stickerIndex READ stickerIndex NOTIFY categoryChanged)
    Q_PROPERTY(SongRowsModel *songs READ songs CONSTANT)
    Q_PROPERTY(QString songCountText READ songCountText NOTIFY songCountChanged)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY albumsChanged)   // Album values
    Q_PROPERTY(QVariantList artists READ artists NOTIFY artistsChanged) // Artist values
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    // The local source's songs are still being read (the music folder's scan or the import
    // store's index): the lists may be empty without the library being so.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // "正在读取音乐文件夹… 12 / 300" while the scan reads files, else "正在载入资料库…".
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingChanged)
    // "无法访问音乐文件夹" while the local source is shown and a music folder that was read before
    // cannot be reached (its songs are those last seen); empty otherwise, also for a user who has
    // no music folder at all.
    Q_PROPERTY(QString musicFolderNotice READ musicFolderNotice NOTIFY musicFolderNoticeChanged)
    Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode NOTIFY isMultiSelectModeChanged)
    Q_PROPERTY(bool isAllSelected READ isAllSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionCountText READ selectionCountText NOTIFY selectionChanged)

public:
    enum class Source {
        Local,  // 本地
        WebDAV, // 网盘
    };
    Q_ENUM(Source)
    enum class Category {
        Songs,   // 歌曲
        Albums,  // 专辑
        Artists, // 艺术家
    };
    Q_ENUM(Category)

    // For the library view: the shared view model, selection and library navigation.
    explicit LibraryViewModel(QObject *parent = nullptr);
    LibraryViewModel(LyraboxViewModel &viewModel, MultiSelectManager &selection, LibraryNavigation &navigation,
                     std::chrono::milliseconds locateDelay = std::chrono::milliseconds(150), QObject *parent = nullptr);

    static QString sourceTitleOf(Source source);
    static std::optional<Source> sourceFromTitle(const QString &title);
    static QString categoryTitleOf(Category category);
    static std::optional<Category> categoryFromTitle(const QString &title);

    Source source() const { return m_source; }
    void setSource(Source source);
    Category category() const { return m_category; }
    void setCategory(Category category);
    QStringList sourceTitles() const;
    QStringList categoryTitles() const;
    QString sourceTitle() const { return sourceTitleOf(m_source); }
    QString categoryTitle() const { return categoryTitleOf(m_category); }
    int stickerIndex() const;
    SongRowsModel *songs() { return &m_songs; }
    QString songCountText() const;
    QVariantList albums() const { return m_albums; }
    QVariantList artists() const { return m_artists; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoading() const { return m_isLoading; }
    QString loadingText() const;
    QString musicFolderNotice() const;
    bool isMultiSelectMode() const;
    // Every shown song is selected (membership, not counts); false for an empty list.
    bool isAllSelected() const;
    bool hasSelection() const;
    QString selectionCountText() const;

    // The pickers hand their labels.
    Q_INVOKABLE void selectSourceTitle(const QString &title);
    Q_INVOKABLE void selectCategoryTitle(const QString &title);
    // Reloads every source; a tap while a refresh runs does nothing.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleMultiSelectMode();
    // A tap on a row: toggles its song while selecting, otherwise plays it with the list as queue.
    Q_INVOKABLE void activateRow(int row);
    Q_INVOKABLE void toggleRow(int row);
    // Clears the selection when every shown song is selected, else selects exactly the shown songs.
    Q_INVOKABLE void toggleSelectAll();
    // Adds the selected shown songs, in list order, to the playlist and ends the selection.
    Q_INVOKABLE void addSelectionToPlaylist(const QString &playlistId);

signals:
    void sourceChanged();
    void categoryChanged();
    void songCountChanged();
    void albumsChanged();
    void artistsChanged();
    void isRefreshingChanged();
    void loadingChanged();
    void musicFolderNoticeChanged();
    void isMultiSelectModeChanged();
    void selectionChanged();
    void scrollToRowRequested(int row);

private:
    void setIsRefreshing(bool value);
    void rebuild();
    void rebuildSongs();
    void rebuildAlbums();
    void rebuildArtists();
    // Takes the sources' loading state; called with the lists current, so the end of a load is
    // never seen before its songs.
    void updateLoading();
    void followSelection();
    void takeLocate();
    // Reveals the song: its source, the songs, then scrollToRowRequested after the delay.
    void locate(const QString &songId, bool isWebDAV);

    LyraboxViewModel &m_viewModel;
    MultiSelectManager &m_selection;
    LibraryNavigation &m_navigation;
    std::chrono::milliseconds m_locateDelay;

    Source m_source = Source::Local;
    Category m_category = Category::Songs;
    bool m_isRefreshing = false;
    bool m_isLoading = false;
    SongRowsModel m_songs;
    QVariantList m_albums;
    QVariantList m_artists;
};
