/*
 * Shows online songs as QML rows on top of RowListModel. setSongs hands each new list to
 * replaceRows with an identity test and a look test, and data reads the song at a row per role.
 * The cover comes either from the song's own picture address or from the catalogue, and is turned
 * into a remote image source. Selection marks come from the base's isSelected.
 */
#include "viewmodels/common/OnlineSongRowsModel.h"

#include "platform/images/RemoteImageProvider.h"
#include "services/online/APIConfigService.h"

namespace {

// The look test: songs whose name, artist and picture address match are drawn alike; other fields
// are not compared.
bool sameLook(const OnlineSong &a, const OnlineSong &b)
{
    return a.name() == b.name() && a.artist() == b.artist() && a.picUrl() == b.picUrl();
}

} // namespace

OnlineSongRowsModel::OnlineSongRowsModel(QObject *parent) : RowListModel<OnlineSong>(parent)
{
}

std::optional<QUrl> OnlineSongRowsModel::coverAddress(const OnlineSong &song)
{
    // With no picture address the catalogue decides, and it may also give nothing.
    if (song.picUrl().isEmpty())
        return APIConfigService::shared().coverURL(song);
    // StrictMode rejects malformed text, and an address without a scheme is refused as well.
    // Neither case falls back to the catalogue.
    const QUrl address(song.picUrl(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return std::nullopt;
    return address;
}

QVariant OnlineSongRowsModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return {};
    const OnlineSong &song = rows().at(index.row());
    switch (role) {
    case NameRole:
        return song.name();
    case ArtistRole:
        return song.artist();
    case PlatformNameRole:
        return song.platform().displayName();
    case CoverSourceRole: {
        const std::optional<QUrl> address = coverAddress(song);
        // A remote image source, or an empty URL when there is no cover.
        return address ? RemoteImageProvider::sourceFor(*address) : QUrl();
    }
    case SelectedRole:
        return isSelected(song);
    default:
        return {};
    }
}

QHash<int, QByteArray> OnlineSongRowsModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {ArtistRole, "artist"},
        {PlatformNameRole, "platformName"},
        {CoverSourceRole, "coverSource"},
        {SelectedRole, "selected"},
    };
}

void OnlineSongRowsModel::setSongs(const QList<OnlineSong> &songs)
{
    // countChanged follows replaceRows's result rather than a size comparison made here.
    if (replaceRows(songs, std::equal_to<OnlineSong>(), sameLook))
        emit countChanged();
}

std::optional<OnlineSong> OnlineSongRowsModel::songAt(int row) const
{
    // A row outside the list gives nothing instead of failing.
    return row >= 0 && row < rows().size() ? std::optional(rows().at(row)) : std::nullopt;
}
