#pragma once

#include "models/Song.h"
#include "viewmodels/common/BackgroundText.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class LocalMusicImportService;

// The import screen: the imported songs as rows, the screen's own multi-selection (not the shared
// one), the deletions it asks for, the imports and rescans it starts, and what the busy card shows
// while they run. The store does the work; its list, flags and progress reach the screen through
// its signals, so an import of thousands of files moves only the rows it appends and the window
// stays responsive. The storage size is worked out on the thread pool after the list changes.
// Main thread.
class ImportMusicViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SongRowsModel *songs READ songs CONSTANT)
    Q_PROPERTY(bool isEditMode READ isEditMode WRITE setIsEditMode NOTIFY isEditModeChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Every listed song is selected (membership, not a count).
    Q_PROPERTY(bool isAllSelected READ isAllSelected NOTIFY selectionChanged)
    // No imported songs and no scan running.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY storeChanged)
    Q_PROPERTY(bool hasSongs READ hasSongs NOTIFY storeChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY storeChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY storeChanged)
    // The busy card: shown while an import or a scan runs, with "扫描中..." or "导入中...".
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY storeChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY storeChanged)
    // 0…1 of the running import, and its text ("正在导入 12/3000" …); empty when none runs.
    Q_PROPERTY(double progress READ progress NOTIFY storeChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY storeChanged)
    // "<n> 首歌曲".
    Q_PROPERTY(QString songCountText READ songCountText NOTIFY storeChanged)
    // "已导入 <n> 首歌曲" for the how-to sheet.
    Q_PROPERTY(QString importedCountText READ importedCountText NOTIFY storeChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY sizeTextChanged)
    // The single deletion's alert message; empty when no song is waiting for it.
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString batchDeleteMessage READ batchDeleteMessage NOTIFY selectionChanged)
    Q_PROPERTY(QString batchDeleteButtonText READ batchDeleteButtonText NOTIFY selectionChanged)
    Q_PROPERTY(QString toolbarDeleteText READ toolbarDeleteText NOTIFY selectionChanged)
    // The folder "扫描新文件" scans (files put there are imported), as the desktop writes paths.
    Q_PROPERTY(QString dropFolderPath READ dropFolderPath CONSTANT)
    // The formats the store takes, in the words every screen uses.
    Q_PROPERTY(QString formatsText READ formatsText CONSTANT)

public:
    struct Services
    {
        LocalMusicImportService &store;
        std::function<void(const Song &, const QList<Song> &)> playSong;
    };

    explicit ImportMusicViewModel(QObject *parent = nullptr);
    ImportMusicViewModel(Services services, QObject *parent = nullptr);

    SongRowsModel *songs() const { return m_songs; }
    bool isEditMode() const { return m_isEditMode; }
    void setIsEditMode(bool on);
    int selectedCount() const { return int(m_selectedSongs.size()); }
    const QSet<QString> &selectedSongs() const { return m_selectedSongs; }
    bool isAllSelected() const;
    bool showsEmptyState() const;
    bool hasSongs() const;
    bool isImporting() const;
    bool isScanning() const;
    bool isBusy() const { return isImporting() || isScanning(); }
    QString busyText() const;
    double progress() const;
    QString progressText() const;
    QString songCountText() const;
    QString importedCountText() const;
    const QString &sizeText() const { return m_size->text(); }
    QString deleteMessage() const;
    QString batchDeleteMessage() const;
    QString batchDeleteButtonText() const;
    QString toolbarDeleteText() const;
    QString dropFolderPath() const;
    static QString formatsText();

    Q_INVOKABLE void importFiles(const QList<QUrl> &files);
    // An empty address (the picker was cancelled) starts nothing.
    Q_INVOKABLE void importFolder(const QUrl &folder);
    Q_INVOKABLE void reportFileImportError(const QString &error);
    Q_INVOKABLE void rescan();
    // Shows the folder "扫描新文件" scans in the desktop's file manager (made first if need be);
    // false when the desktop has no file manager to open it.
    Q_INVOKABLE bool openDropFolder();
    // "批量删除": selection mode with nothing selected.
    Q_INVOKABLE void enterEditMode();
    // "取消": selection mode ends, the selection is emptied.
    Q_INVOKABLE void cancelEditMode();
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void toggleSelection(int row);
    // A tap: toggles in selection mode, else plays the song with the whole list as the queue.
    Q_INVOKABLE void activate(int row);
    // The swipe: remembers the row's song for the deletion alert.
    Q_INVOKABLE void requestDelete(int row);
    Q_INVOKABLE void confirmDelete();
    // Deletes the selected songs still listed, in list order, then leaves selection mode.
    Q_INVOKABLE void batchDeleteSelectedSongs();

signals:
    void isEditModeChanged();
    void selectionChanged();
    void storeChanged();
    void sizeTextChanged();
    void pendingDeleteChanged();

private:
    void reloadSongs();
    void refreshSize();
    void setSelectedSongs(QSet<QString> ids);

    Services m_services;
    SongRowsModel *m_songs;
    bool m_isEditMode = false;
    QSet<QString> m_selectedSongs;
    std::optional<Song> m_songToDelete;
    BackgroundText *m_size;
};
