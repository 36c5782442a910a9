#pragma once

#include "viewmodels/playlists/PlaylistListModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class PickedCoverLoader;
class PlaylistService;

// The playlists tab: its list, and what its sheets, menu and alert ask of the playlists store,
// with the rules that enable their buttons. Playlists are named by id; every action looks the
// stored playlist up again, so a playlist deleted meanwhile is left alone. Main thread.
class PlaylistsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaylistListModel *playlists READ playlists CONSTANT)
    Q_PROPERTY(bool isLoadingCover READ isLoadingCover NOTIFY isLoadingCoverChanged)
    // Why the last picked picture could not become a cover; empty when there was nothing wrong.
    Q_PROPERTY(QString coverError READ coverError WRITE setCoverError NOTIFY coverErrorChanged)

public:
    explicit PlaylistsViewModel(QObject *parent = nullptr);
    PlaylistsViewModel(PlaylistService &service, PlaylistListModel *playlists, QObject *parent = nullptr);

    PlaylistListModel *playlists() const { return m_playlists; }
    bool isLoadingCover() const;
    const QString &coverError() const { return m_coverError; }
    void setCoverError(const QString &text);

    // "创建": any name typed, a blank one included; only the empty field is refused.
    Q_INVOKABLE static bool canCreate(const QString &name) { return !name.isEmpty(); }
    // "保存" in the rename sheet: something besides blanks and line breaks.
    Q_INVOKABLE static bool canRename(const QString &name) { return !name.trimmed().isEmpty(); }
    // The name is stored exactly as typed.
    Q_INVOKABLE void createPlaylist(const QString &name, bool online);
    Q_INVOKABLE void renamePlaylist(const QString &playlistId, const QString &name);
    Q_INVOKABLE void deletePlaylist(const QString &playlistId);
    Q_INVOKABLE void setCoverFromFile(const QString &playlistId, const QUrl &file);
    Q_INVOKABLE QString playlistName(const QString &playlistId) const;
    // The deletion alert's message: 确定删除“<name>”吗？此操作不可撤销。
    Q_INVOKABLE QString deleteMessage(const QString &playlistId) const;

signals:
    void isLoadingCoverChanged();
    void coverErrorChanged();

private:
    std::optional<Playlist> find(const QString &playlistId) const;

    PlaylistService &m_service;
    PlaylistListModel *m_playlists;
    PickedCoverLoader *m_coverLoader;
    QString m_coverError;
};
