/*
 * Presents the imported-music store to the import screen. A SongRowsModel mirrors the store's
 * songs, a BackgroundText carries the folder size, and an id set holds the edit-mode selection.
 * The store's busy and progress notices are forwarded as storeChanged, so the screen reads those
 * properties again. A change of the imported songs reloads the rows and announces the selection
 * again. Playing goes through the injected playSong callback, and deletions go straight to the
 * store.
 */
#include "viewmodels/import/ImportMusicViewModel.h"

#include "models/SupportedAudioFormats.h"
#include "platform/LogCategories.h"
#include "services/import/LocalMusicImportService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QDesktopServices>
#include <QDir>

// The parameterless constructor takes the import service and audio player from the shared root
// view model; the other constructor is given them directly.
ImportMusicViewModel::ImportMusicViewModel(QObject *parent)
    : ImportMusicViewModel(Services{LyraboxViewModel::shared().importService(),
                                    [](const Song &song, const QList<Song> &queue) {
                                        LyraboxViewModel::shared().audioPlayer().playSong(song, queue);
                                    }},
                           parent)
{
}

ImportMusicViewModel::ImportMusicViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_songs(new SongRowsModel(this))
    , m_size(new BackgroundText(this))
{
    connect(m_size, &BackgroundText::textChanged, this, &ImportMusicViewModel::sizeTextChanged);
    LocalMusicImportService &store = m_services.store;
    // Rows ask this set for SelectedRole, so a selection change needs only a notice to the model,
    // not a reload of the songs.
    m_songs->setSelectionTest([this](const SongRow &row) { return m_selectedSongs.contains(row.id); },
                              SongRowsModel::SelectedRole);
    connect(&store, &LocalMusicImportService::importedSongsChanged, this, &ImportMusicViewModel::reloadSongs);
    for (auto notice : {&LocalMusicImportService::isImportingChanged, &LocalMusicImportService::isScanningChanged,
                        &LocalMusicImportService::importProgressChanged,
                        &LocalMusicImportService::importProgressTextChanged})
        connect(&store, notice, this, &ImportMusicViewModel::storeChanged);
    // The size walks the whole folder: once when an import or scan has ended, not per song.
    connect(&store, &LocalMusicImportService::isImportingChanged, this, &ImportMusicViewModel::refreshSize);
    // The first load fills the rows and starts the first size walk, unless an import is already
    // running.
    reloadSongs();
}

void ImportMusicViewModel::reloadSongs()
{
    m_songs->setSongs(m_services.store.importedSongs());
    // Reloads during an import leave the size alone; refreshSize runs again when isImporting
    // changes.
    if (!m_services.store.isImporting())
        refreshSize();
    emit storeChanged();
    emit selectionChanged();
}

void ImportMusicViewModel::refreshSize()
{
    if (m_services.store.isImporting())
        return;
    const LocalMusicImportService *store = &m_services.store;
    // The store outlives its screens; the size reads only its fixed folder.
    m_size->refresh([store] { return store->getImportedMusicSize(); });
}

void ImportMusicViewModel::setIsEditMode(bool on)
{
    m_isEditMode = on;
    emit isEditModeChanged();
}

void ImportMusicViewModel::setSelectedSongs(QSet<QString> ids)
{
    m_selectedSongs = std::move(ids);
    // Both the rows and the screen's counts and texts depend on the set, so both are told.
    m_songs->selectionChanged();
    emit selectionChanged();
}

bool ImportMusicViewModel::isAllSelected() const
{
    const QList<Song> &songs = m_services.store.importedSongs();
    // With no songs this is false, so toggleSelectAll then sets an empty selection instead of
    // clearing one.
    return !songs.isEmpty()
        && std::all_of(songs.cbegin(), songs.cend(), [&](const Song &song) { return m_selectedSongs.contains(song.id()); });
}

bool ImportMusicViewModel::showsEmptyState() const
{
    // An empty list counts as the empty state only while no scan is running.
    return m_services.store.importedSongs().isEmpty() && !m_services.store.isScanning();
}

bool ImportMusicViewModel::hasSongs() const
{
    return !m_services.store.importedSongs().isEmpty();
}

bool ImportMusicViewModel::isImporting() const
{
    return m_services.store.isImporting();
}

bool ImportMusicViewModel::isScanning() const
{
    return m_services.store.isScanning();
}

QString ImportMusicViewModel::busyText() const
{
    return isScanning() ? QStringLiteral("扫描中...") : QStringLiteral("导入中...");
}

double ImportMusicViewModel::progress() const
{
    // Progress reads 0 whenever no import runs, even during a scan.
    return isImporting() ? m_services.store.importProgress() : 0;
}

QString ImportMusicViewModel::progressText() const
{
    return isBusy() ? m_services.store.importProgressText() : QString();
}

QString ImportMusicViewModel::songCountText() const
{
    return QString::number(m_services.store.importedSongs().size()) + QStringLiteral(" 首歌曲");
}

QString ImportMusicViewModel::importedCountText() const
{
    return QStringLiteral("已导入 ") + songCountText();
}

QString ImportMusicViewModel::deleteMessage() const
{
    if (!m_songToDelete)
        return QString();
    return QStringLiteral("确定要删除 \"") + m_songToDelete->title() + QStringLiteral("\" 吗？此操作无法撤销。");
}

QString ImportMusicViewModel::batchDeleteMessage() const
{
    return QStringLiteral("确定要删除选中的 ") + QString::number(selectedCount())
        + QStringLiteral(" 首歌曲吗？此操作无法撤销。");
}

QString ImportMusicViewModel::batchDeleteButtonText() const
{
    return QStringLiteral("删除 ") + QString::number(selectedCount()) + QStringLiteral(" 首");
}

QString ImportMusicViewModel::toolbarDeleteText() const
{
    return QStringLiteral("删除(") + QString::number(selectedCount()) + QLatin1Char(')');
}

void ImportMusicViewModel::importFiles(const QList<QUrl> &files)
{
    if (!files.isEmpty())
        m_services.store.importFiles(files);
}

void ImportMusicViewModel::importFolder(const QUrl &folder)
{
    if (!folder.isEmpty())
        m_services.store.importFromFolder(folder);
}

void ImportMusicViewModel::reportFileImportError(const QString &error)
{
    qCInfo(lcUi).noquote() << QStringLiteral("File import error: ") + error;
}

void ImportMusicViewModel::rescan()
{
    m_services.store.rescan();
}

QString ImportMusicViewModel::dropFolderPath() const
{
    return QDir::toNativeSeparators(m_services.store.musicDirectory());
}

QString ImportMusicViewModel::formatsText()
{
    return SupportedAudioFormats::displayText();
}

bool ImportMusicViewModel::openDropFolder()
{
    const QString folder = m_services.store.musicDirectory();
    // The folder is created first, so there is a folder to open before any import; the result is
    // the desktop's answer.
    QDir().mkpath(folder);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ImportMusicViewModel::enterEditMode()
{
    // Clearing before entering means edit mode always starts with nothing selected.
    setSelectedSongs({});
    setIsEditMode(true);
}

void ImportMusicViewModel::cancelEditMode()
{
    setIsEditMode(false);
    setSelectedSongs({});
}

void ImportMusicViewModel::toggleSelectAll()
{
    if (isAllSelected()) {
        setSelectedSongs({});
        return;
    }
    QSet<QString> all;
    for (const Song &song : m_services.store.importedSongs())
        all.insert(song.id());
    setSelectedSongs(std::move(all));
}

void ImportMusicViewModel::toggleSelection(int row)
{
    const QString id = m_songs->idAt(row);
    // A row without an id is ignored.
    if (id.isEmpty())
        return;
    QSet<QString> ids = m_selectedSongs;
    // remove returns false when the id was absent, so one call either drops or adds it.
    if (!ids.remove(id))
        ids.insert(id);
    setSelectedSongs(std::move(ids));
}

void ImportMusicViewModel::activate(int row)
{
    // In edit mode, activating a row toggles its selection instead of playing it.
    if (m_isEditMode) {
        toggleSelection(row);
        return;
    }
    // The whole imported list is passed as the queue.
    if (const std::optional<Song> song = m_songs->songAt(row))
        m_services.playSong(*song, m_services.store.importedSongs());
}

void ImportMusicViewModel::requestDelete(int row)
{
    if (const std::optional<Song> song = m_songs->songAt(row)) {
        // The pending song is held as its own copy until confirmDelete, so the message keeps its
        // title when the rows change.
        m_songToDelete = song;
        emit pendingDeleteChanged();
    }
}

void ImportMusicViewModel::confirmDelete()
{
    // m_songToDelete stays set after the call, so deleteMessage still reads the same title.
    if (m_songToDelete)
        m_services.store.deleteSong(*m_songToDelete);
}

void ImportMusicViewModel::batchDeleteSelectedSongs()
{
    // The selected songs are gathered first, because deleting from the store while looping over
    // its importedSongs() reference could change the list under the loop.
    QList<Song> doomed;
    for (const Song &song : m_services.store.importedSongs())
        if (m_selectedSongs.contains(song.id()))
            doomed.append(song);
    for (const Song &song : doomed)
        m_services.store.deleteSong(song);
    // Afterwards the selection and edit mode are reset, whatever the deletions did.
    setSelectedSongs({});
    setIsEditMode(false);
}
