#pragma once

#include "models/OnlineSong.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MultiSelectManager;
class PickedCoverLoader;
class PlaylistService;

// The playlist detail screen: one playlist named by id, looked up again in the playlists store at
// every change, so a rename shows at once and a deleted playlist turns the screen into its
// not-found state.
//
// A local playlist's ids are resolved against every song source the library knows (the music
// folder, the imported songs, the WebDAV songs, the Navidrome songs): the first song with the id
// wins, in that order. An id no source knows is shown as a missing row, which can be selected and
// removed; the screen waits ("加载中...") only while the music folder or the import index is still
// being read and nothing resolved yet. An online playlist shows its stored songs.
//
// Selection is the shared MultiSelectManager's. "全选" means every row of this list is selected
// (membership, not a count); removing the selected online songs removes only entries equal to a
// selected one (same id and platform). Main thread.
class PlaylistDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY playlistIdChanged)
    Q_PROPERTY(Content content READ content NOTIFY detailChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY detailChanged)
    // The playlist's name, or "歌单" when it does not exist.
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY detailChanged)
    Q_PROPERTY(bool isLocal READ isLocal NOTIFY detailChanged)
    Q_PROPERTY(bool hasCoverData READ hasCoverData NOTIFY detailChanged)
    // "更换封面" with cover bytes of its own, else "添加封面".
    Q_PROPERTY(QString coverMenuText READ coverMenuText NOTIFY detailChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY detailChanged)
    Q_PROPERTY(SongRowsModel *songs READ songs CONSTANT)
    Q_PROPERTY(OnlineSongRowsModel *onlineSongs READ onlineSongs CONSTANT)
    // The multi-select switch is offered when the playlist has rows of its own type.
    Q_PROPERTY(bool showsSelectSwitch READ showsSelectSwitch NOTIFY detailChanged)
    Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode NOTIFY selectionChanged)
    Q_PROPERTY(bool isAllSelected READ isAllSelected NOTIFY selectionChanged)
    // The selection of this playlist's type, the songs selected on other screens included.
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // "确定从歌单移除 N 首歌曲吗？"; empty without a playlist.
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY selectionChanged)
    Q_PROPERTY(bool isLoadingCover READ isLoadingCover NOTIFY isLoadingCoverChanged)
    Q_PROPERTY(QString coverError READ coverError WRITE setCoverError NOTIFY coverErrorChanged)

public:
    enum class Content {
        NotFound, // no playlist has the id
        Loading,  // ids, none resolved yet, sources still being read
        Empty,    // no songs
        List,     // the rows
    };
    Q_ENUM(Content)

    struct Services
    {
        PlaylistService &playlists;
        MultiSelectManager &selection;
        // Every song a local playlist's ids may name, in the order the first match is taken.
        std::function<QList<Song>()> songs;
        // True while a song source is still being read for the first time.
        std::function<bool()> sourcesLoading;
        std::function<void(const Song &, const QList<Song> &)> playSong;
        std::function<void(const OnlineSong &, const QList<OnlineSong> &)> playOnlineSong;
    };

    // On the shared services.
    explicit PlaylistDetailViewModel(QObject *parent = nullptr);
    // Call refresh() when the songs or the loading state change.
    PlaylistDetailViewModel(Services services, QObject *parent = nullptr);

    const QString &playlistId() const { return m_playlistId; }
    void setPlaylistId(const QString &id);

    Content content() const;
    bool exists() const { return m_playlist.has_value(); }
    QString title() const;
    QString currentName() const;
    bool isLocal() const;
    bool hasCoverData() const;
    QString coverMenuText() const;
    QString emptyDescription() const;
    SongRowsModel *songs() const { return m_songs; }
    OnlineSongRowsModel *onlineSongs() const { return m_onlineSongs; }
    bool showsSelectSwitch() const;
    bool isMultiSelectMode() const;
    bool isAllSelected() const;
    int selectedCount() const;
    QString deleteMessage() const;
    bool isLoadingCover() const;
    const QString &coverError() const { return m_coverError; }
    void setCoverError(const QString &text);

    Q_INVOKABLE void toggleMultiSelectMode();
    Q_INVOKABLE void playAll();
    // A tap on a row: toggles its selection in selection mode, else plays it with the list as the
    // queue (a missing song plays nothing).
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void toggleSelection(int row);
    Q_INVOKABLE void toggleSelectAll();
    // The swipe action: removes the row's song (every occurrence of its id, or every equal online
    // song) from the playlist, without asking.
    Q_INVOKABLE void removeRow(int row);
    // The confirmed removal of the selection; ends selection mode.
    Q_INVOKABLE void deleteSelectedSongs();
    Q_INVOKABLE static bool canSaveName(const QString &name) { return !name.isEmpty(); }
    Q_INVOKABLE void rename(const QString &name);
    Q_INVOKABLE void setCoverFromFile(const QUrl &file);
    Q_INVOKABLE void removeCover();

public slots:
    void refresh();

signals:
    void playlistIdChanged();
    void detailChanged();
    void selectionChanged();
    void isLoadingCoverChanged();
    void coverErrorChanged();

private:
    void refreshSelection();

    Services m_services;
    QString m_playlistId;
    std::optional<Playlist> m_playlist;
    SongRowsModel *m_songs;
    OnlineSongRowsModel *m_onlineSongs;
    PickedCoverLoader *m_coverLoader;
    bool m_sourcesLoading = false;
    QString m_coverError;
};
