/*
 * Presents the import store's song count, import progress and scan state to the library settings
 * screen, folding every store notice into storeChanged. The imported music's storage size is
 * measured through a BackgroundText on construction and whenever the song list or the importing or
 * scanning flag changes. The measurement is skipped while either flag is set. File imports are
 * started through the store and watched by a watcher parented to the store, so their end is logged
 * even after this object is gone.
 */
#include "viewmodels/settings/LibrarySettingsViewModel.h"

#include "platform/LogCategories.h"
#include "services/import/LocalMusicImportService.h"
#include "viewmodels/common/BackgroundText.h"

#include <QDebug>
#include <QFutureWatcher>

LibrarySettingsViewModel::LibrarySettingsViewModel(QObject *parent)
    : LibrarySettingsViewModel(LocalMusicImportService::shared(), parent)
{
}

LibrarySettingsViewModel::LibrarySettingsViewModel(LocalMusicImportService &store, QObject *parent)
    : QObject(parent), m_store(store), m_size(new BackgroundText(this))
{
    // Each of the five store notices lands on the one storeChanged signal, so QML re-reads all
    // store-backed properties together.
    for (auto notice : {&LocalMusicImportService::importedSongsChanged, &LocalMusicImportService::isImportingChanged,
                        &LocalMusicImportService::isScanningChanged, &LocalMusicImportService::importProgressChanged,
                        &LocalMusicImportService::importProgressTextChanged})
        connect(&store, notice, this, &LibrarySettingsViewModel::storeChanged);
    // The size walks the whole folder: when an import or scan has ended, and after a clearing or
    // deletion elsewhere, never once per imported song.
    for (auto notice : {&LocalMusicImportService::isImportingChanged, &LocalMusicImportService::isScanningChanged,
                        &LocalMusicImportService::importedSongsChanged})
        connect(&store, notice, this, &LibrarySettingsViewModel::refreshSize);
    connect(m_size, &BackgroundText::textChanged, this, &LibrarySettingsViewModel::sizeTextChanged);
    // Measures once at construction so sizeText fills without waiting for a store change.
    refreshSize();
}

void LibrarySettingsViewModel::refreshSize()
{
    // While importing or scanning, the folder is still changing. The flag's return to false fires
    // its changed signal again, and the size is measured then.
    if (m_store.isImporting() || m_store.isScanning())
        return;
    const LocalMusicImportService *store = &m_store;
    // The store outlives its screens; the size reads only its fixed folder.
    m_size->refresh([store] { return store->getImportedMusicSize(); });
}

QString LibrarySettingsViewModel::songCountText() const
{
    return QString::number(m_store.importedSongs().size()) + QStringLiteral(" 首");
}

bool LibrarySettingsViewModel::hasSongs() const
{
    return !m_store.importedSongs().isEmpty();
}

bool LibrarySettingsViewModel::isImporting() const
{
    return m_store.isImporting();
}

bool LibrarySettingsViewModel::isScanning() const
{
    return m_store.isScanning();
}

double LibrarySettingsViewModel::progress() const
{
    return m_store.importProgress();
}

QString LibrarySettingsViewModel::progressText() const
{
    return m_store.importProgressText();
}

QString LibrarySettingsViewModel::sizeText() const
{
    return m_size->text();
}

void LibrarySettingsViewModel::importFiles(const QList<QUrl> &files)
{
    qCInfo(lcUi).noquote() << QStringLiteral("📁 选择了 ") + QString::number(files.size()) + QStringLiteral(" 个文件");
    for (const QUrl &file : files)
        qCInfo(lcUi).noquote() << QStringLiteral("  - ") + file.toLocalFile();
    if (files.isEmpty())
        return;
    // The import belongs to the store, not to this screen: its end is reported also when the
    // screen was left meanwhile.
    auto *watcher = new QFutureWatcher<QList<Song>>(&m_store);
    // The watcher is the lambda's context object, so the connection dies with it; deleteLater
    // frees the watcher once finished has been handled.
    connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher] {
        // A future that is invalid or holds no result counts as 0 imported songs instead of
        // calling result() on nothing.
        const qsizetype imported = watcher->future().isValid() && watcher->future().resultCount() > 0
            ? watcher->future().result().size()
            : 0;
        qCInfo(lcUi).noquote() << QStringLiteral("📥 成功导入 ") + QString::number(imported) + QStringLiteral(" 首歌曲");
        watcher->deleteLater();
    });
    // The future is attached only after connecting, so even an already finished future still
    // delivers finished to the lambda.
    watcher->setFuture(m_store.importFiles(files));
}

void LibrarySettingsViewModel::importFolder(const QUrl &folder)
{
    if (!folder.isEmpty())
        m_store.importFromFolder(folder);
}

void LibrarySettingsViewModel::rescan()
{
    // Repeats the canRescan test so a call from QML during an import or scan starts nothing.
    if (canRescan())
        m_store.rescan();
}

void LibrarySettingsViewModel::clearAllImportedMusic()
{
    m_store.clearAllImportedMusic();
}
