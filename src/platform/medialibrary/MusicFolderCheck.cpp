#include "platform/medialibrary/MusicFolderCheck.h"

#include "models/SharedTexts.h"
#include "platform/AudioFileSearch.h"
#include "platform/LogCategories.h"
#include "platform/medialibrary/MusicFolderMount.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace MusicFolderCheck {

namespace {

// Size and modification time from one stat() call: QFileInfo would make a local date for each
// of 20,000 files. A file that cannot be looked at gets -1 and so is read (and counted) again.
void stampOf(IndexedMusicFile &file)
{
    struct stat status{};
    if (::stat(QFile::encodeName(file.path).constData(), &status) != 0) {
        file.size = -1;
        file.modifiedMs = -1;
        return;
    }
    file.size = status.st_size;
    file.modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

Plan compareWithFolder(const Place &place, const QList<IndexedMusicFile> &known)
{
    if (!place.isReachable()) {
        Plan unreachable;
        unreachable.folderUnreachable = true;
        return unreachable;
    }
    const AudioFileSearch::Listing found = AudioFileSearch::search(place.folder);
    QHash<QString, qsizetype> knownAt;
    knownAt.reserve(known.size());
    for (qsizetype index = 0; index < known.size(); ++index)
        knownAt.insert(known.at(index).path, index);
    Plan plan;
    plan.unreadableFolders = found.unreadableFolders;
    plan.folders = found.folders;
    plan.files.reserve(found.files.size());
    qsizetype stillThere = 0;
    for (const QString &path : found.files) {
        IndexedMusicFile file{path, 0, 0, {}};
        stampOf(file);
        const qsizetype at = knownAt.value(path, -1);
        if (at >= 0)
            ++stillThere;
        // An unchanged file keeps its known record, and its known path, which that record's
        // address already holds: the listing's copy of the path goes with the listing.
        if (at >= 0 && known.at(at).size == file.size && known.at(at).modifiedMs == file.modifiedMs) {
            file.path = known.at(at).path;
            file.item = known.at(at).item;
        } else {
            plan.toRead.append(plan.files.size());
        }
        plan.files.append(std::move(file));
    }
    plan.dropped = stillThere < known.size();
    plan.knownCount = known.size();
    return plan;
}

} // namespace

bool Place::isReachable() const
{
    const QFileInfo info(folder);
    const bool readable = info.isDir() && info.isReadable() && info.isExecutable();
    return readable && (!wasMountPoint || isMounted(folder));
}

bool Place::isMountPointNow() const
{
    return isMounted(folder) || MusicFolderMount::isListedInFstab(folder);
}

Plan plan(const Place &place, const QList<IndexedMusicFile> &known, const std::optional<MusicFolderIndex> &index,
          bool indexCurrent)
{
    // The known files were let go once the index held them (unless it was just loaded and they
    // are still here): they are read back from it.
    const bool fromIndex = index && indexCurrent && known.isEmpty();
    const MusicFolderIndex::Loaded loaded = fromIndex ? index->load() : MusicFolderIndex::Loaded{};
    const QList<IndexedMusicFile> &compared = fromIndex ? loaded.files : known;
    Plan checkPlan = compareWithFolder(place, compared);
    // An index gone or spoilt since it was written is written again, its files read anew.
    checkPlan.indexCurrent = fromIndex ? loaded.outcome == MusicFolderIndex::Outcome::loaded : indexCurrent;
    if (!checkPlan.indexCurrent)
        checkPlan.known = compared;
    return checkPlan;
}

Result gather(const Place &place, Plan &plan, const QList<ReadBatch> &read,
              const std::optional<MusicFolderIndex> &index)
{
    Result result;
    // Files that could not be read because the folder went away are not gone.
    if (plan.folderUnreachable || !place.isReachable()) {
        result.outcome = Outcome::folderUnreachable;
        result.files = std::move(plan.known);
        result.indexCurrent = plan.indexCurrent;
        result.mountPoint = place.wasMountPoint;
        return result;
    }
    QList<bool> unreadable(plan.files.size(), false);
    qint64 unreadableFiles = 0;
    for (const ReadBatch &batch : read) {
        for (const auto &[position, item] : batch) {
            if (item) {
                plan.files[position].item = *item;
            } else {
                unreadable[position] = true;
                ++unreadableFiles;
            }
        }
    }
    // Files are read one by one: their equal names become one string, as at loading.
    SharedTexts names;
    for (IndexedMusicFile &file : plan.files)
        file.item.shareNames(names);
    result.folders = plan.folders;
    result.files.reserve(plan.files.size() - unreadableFiles);
    QList<MediaItem> items;
    items.reserve(plan.files.size() - unreadableFiles);
    for (qsizetype position = 0; position < plan.files.size(); ++position) {
        if (unreadable.at(position))
            continue;
        items.append(plan.files.at(position).item);
        result.files.append(std::move(plan.files[position]));
    }
    // A known file that can no longer be read is gone from the list as well.
    const bool changed = plan.dropped || qsizetype(unreadableFiles) < plan.toRead.size()
        || result.files.size() != plan.knownCount;
    result.outcome = changed ? Outcome::changed : Outcome::unchanged;
    result.mountPoint = place.isMountPointNow();
    result.indexCurrent = plan.indexCurrent && !changed && result.mountPoint == place.wasMountPoint;
    if (index && !result.indexCurrent)
        result.indexCurrent = index->save(result.files, result.mountPoint);
    qCInfo(lcLibrary).noquote() << QStringLiteral("🎵 音乐文件夹: 扫描完成，共 %1 首歌曲，跳过 %2 个无法读取的文件、%3 个无法读取的文件夹")
                                       .arg(items.size())
                                       .arg(unreadableFiles)
                                       .arg(plan.unreadableFolders);
    result.contents = MusicLibraryContents(std::move(items));
    return result;
}

} // namespace MusicFolderCheck
