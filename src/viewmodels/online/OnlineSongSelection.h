#pragma once

#include "models/OnlineSong.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MultiSelectManager;
class OnlineSongRowsModel;
class PlaylistService;

// The selection bar of a list of online songs (a chart's songs, search results): the mode switch,
// select all / deselect all over the list, the selected count and adding the selection to an online
// playlist. The mode and the selection are the shared MultiSelectManager's, so songs selected on
// another screen count and are added too.
//
// "全选" is offered until every song of the list is selected (membership, not a count: a selection
// of as many songs from another list is not "all"). The selection is added in the list's order,
// the songs selected elsewhere after it, so the playlist gets the order the user sees.
//
// Main thread only. The rows model and the services outlive the object.
class OnlineSongSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the online screens' view models")
    Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode NOTIFY changed)
    Q_PROPERTY(bool isAllSelected READ isAllSelected NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)

public:
    OnlineSongSelection(MultiSelectManager &selection, PlaylistService &playlists, OnlineSongRowsModel &rows,
                        QObject *parent = nullptr);

    bool isMultiSelectMode() const;
    bool isAllSelected() const;
    int selectedCount() const;

    // The selected songs in the order they are added to a playlist: the list's songs in list
    // order, then the others by platform and id.
    static QList<OnlineSong> orderedSelection(const QList<OnlineSong> &list, const QSet<OnlineSong> &selected);

    // The bar's mode switch: on keeps the selection, off empties it.
    Q_INVOKABLE void toggleMultiSelectMode();
    Q_INVOKABLE void toggleSelectAll();
    // Toggles the row's song; a row the list no longer has does nothing.
    Q_INVOKABLE void toggle(int row);
    // The playlist picker's choice: adds the selection to that online playlist and ends the mode.
    Q_INVOKABLE void addSelectionToPlaylist(const QString &playlistId);

signals:
    void changed();

private:
    MultiSelectManager &m_selection;
    PlaylistService &m_playlists;
    OnlineSongRowsModel &m_rows;
};
