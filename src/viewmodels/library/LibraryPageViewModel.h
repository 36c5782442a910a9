#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class LyraboxViewModel;

// The page of one album or one artist of the library: its songs (an album's by track number, an
// artist's in library order, through the view model's lookups), an artist's albums, the header
// texts, and the play, shuffle and row actions, which play with the page's whole list as queue.
// The lists follow the view model's change notice while the page is open. Main thread only.
class LibraryPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Set one of the two: an Album or an Artist value.
    Q_PROPERTY(QVariant album READ album WRITE setAlbum NOTIFY subjectChanged)
    Q_PROPERTY(QVariant artist READ artist WRITE setArtist NOTIFY subjectChanged)
    Q_PROPERTY(QString title READ title NOTIFY subjectChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subjectChanged)   // the album's artist
    Q_PROPERTY(QString yearText READ yearText NOTIFY subjectChanged)   // empty without a year
    Q_PROPERTY(QString countText READ countText NOTIFY subjectChanged) // from the record's counts
    Q_PROPERTY(SongRowsModel *songs READ songs CONSTANT)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY albumsChanged) // an artist's Album values

public:
    explicit LibraryPageViewModel(QObject *parent = nullptr);
    // `pick` chooses the shuffled start among n songs (0 ≤ result < n).
    LibraryPageViewModel(LyraboxViewModel &viewModel, std::function<int(int)> pick, QObject *parent = nullptr);

    QVariant album() const;
    void setAlbum(const QVariant &album);
    QVariant artist() const;
    void setArtist(const QVariant &artist);
    QString title() const;
    QString subtitle() const;
    QString yearText() const;
    QString countText() const;
    SongRowsModel *songs() { return &m_songs; }
    QVariantList albums() const { return m_albums; }

    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void playAll();
    // Shuffle mode first, also for a page without songs; then a random song of the list.
    Q_INVOKABLE void shuffleAll();

signals:
    void subjectChanged();
    void albumsChanged();

private:
    void rebuild();
    void play(const Song &song);

    LyraboxViewModel &m_viewModel;
    std::function<int(int)> m_pick;
    std::optional<Album> m_album;
    std::optional<Artist> m_artist;
    SongRowsModel m_songs;
    QVariantList m_albums;
};
