#pragma once

#include "services/player/PlayMode.h"
#include "viewmodels/nowplaying/LyricsListModel.h"
#include "viewmodels/nowplaying/LyricsLoader.h"
#include "viewmodels/nowplaying/NowPlayingQueueModel.h"
#include "viewmodels/common/ProgressSlider.h"
#include "viewmodels/common/TickAlignedNotice.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class DefaultsStore;
class EqualizerService;
class LyricsOffsetService;
class PlaylistService;
class ThemeService;

// The state of one presentation of the full-screen player: the current song's texts, its lyrics
// (loaded once per song, the current line following playback and the song's offset), the seek
// bar's edit, the transport's derived looks and the queue page's list. The screen makes one when it
// opens and drops it when it closes; playback is untouched by either.
//
// Every song change (library id, or online platform and id) empties the lyrics, ends a slider edit
// and starts one lyrics load; a result for an earlier song is dropped. Main thread only.
class NowPlayingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString currentSongId READ currentSongId NOTIFY songChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY songChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY songChanged)
    Q_PROPERTY(bool hasSong READ hasSong NOTIFY songChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY songChanged)
    // The picture of the current item (embedded cover, cover address or online cover); empty
    // when there is none and the screen draws a tile.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY songChanged)
    // An imported or WebDAV song without a picture: the purple-blue tile.
    Q_PROPERTY(bool usesGradientTile READ usesGradientTile NOTIFY songChanged)
    Q_PROPERTY(QString qualityDisplay READ qualityDisplay NOTIFY songChanged)
    // The cassette picture of the chosen style, empty for the cover alone; and where the cover sits
    // on it.
    Q_PROPERTY(QUrl cassetteSource READ cassetteSource NOTIFY cassetteChanged)

    Q_PROPERTY(LyricsListModel *lyrics READ lyrics CONSTANT)
    Q_PROPERTY(NowPlayingQueueModel *queue READ queue CONSTANT)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY lyricsChanged)
    // Lyrics with at least one timed line: the more-options sheet offers the timing row then.
    Q_PROPERTY(bool hasTimedLyrics READ hasTimedLyrics NOTIFY lyricsChanged)
    Q_PROPERTY(QString lyricsOffsetText READ lyricsOffsetText NOTIFY lyricsOffsetChanged)

    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderChanged) // 0…1
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY sliderChanged)
    // The seek bar shows that the sound waits for network bytes (a seek past the download).
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY sliderChanged)
    Q_PROPERTY(QString displayTimeText READ displayTimeText NOTIFY sliderChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY sliderChanged)

    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)
    Q_PROPERTY(QString playModeIcon READ playModeIcon NOTIFY playModeChanged)
    // The mode button's tooltip: "播放模式：" and the mode's name.
    Q_PROPERTY(QString playModeToolTip READ playModeToolTip NOTIFY playModeChanged)
    Q_PROPERTY(QString kawaiiPlayModeIcon READ kawaiiPlayModeIcon NOTIFY playModeChanged)
    Q_PROPERTY(bool isSequential READ isSequential NOTIFY playModeChanged)
    // The equalizer row's subtitle in the more-options sheet.
    Q_PROPERTY(QString equalizerSubtitle READ equalizerSubtitle NOTIFY equalizerChanged)

    // The page shown: 0 queue, 1 cover, 2 lyrics.
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)

public:
    struct Services {
        AudioPlayerService &player;
        LyricsOffsetService &offsets;
        PlaylistService &playlists;
        EqualizerService &equalizer;
        DefaultsStore &defaults;
        ThemeService &theme;
        LyricsLoader::Sources lyricsSources;
    };

    // For the screen: the shared services.
    explicit NowPlayingViewModel(QObject *parent = nullptr);
    NowPlayingViewModel(Services services, QObject *parent = nullptr);

    // The mode the mode button moves to: sequential → shuffle → repeatAll → repeatOne → sequential.
    static PlayMode nextPlayMode(PlayMode mode);
    // The label of a stored "audioQuality" value ("320k" when none).
    static QString qualityLabel(const std::optional<QString> &stored);

    QString currentSongId() const;
    QString currentTitle() const;
    QString currentArtist() const;
    bool hasSong() const;
    bool isOnline() const;
    QUrl coverSource() const;
    bool usesGradientTile() const;
    QString qualityDisplay() const;
    QUrl cassetteSource() const;

    LyricsListModel *lyrics() { return &m_lyrics; }
    NowPlayingQueueModel *queue() { return &m_queue; }
    bool hasLyrics() const { return m_lyrics.rowCount() > 0; }
    bool hasTimedLyrics() const { return m_lyrics.hasTimedLines(); }
    QString lyricsOffsetText() const;

    double sliderValue() const;
    bool isDragging() const { return m_slider.isDragging(); }
    bool isBuffering() const;
    QString displayTimeText() const;
    QString durationText() const;

    bool isFavorite() const;
    QString playModeIcon() const;
    QString playModeToolTip() const;
    QString kawaiiPlayModeIcon() const;
    bool isSequential() const;
    QString equalizerSubtitle() const;

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);

    // The seek bar: a move previews, the release seeks or ends the track; a release without a
    // move does nothing.
    Q_INVOKABLE void moveSlider(double fraction);
    Q_INVOKABLE void releaseSlider();
    // A double click on a lyric line: seeks to the line's time minus the song's offset, clamped
    // to the song.
    Q_INVOKABLE void seekToLine(int row);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void cyclePlayMode();

signals:
    void songChanged();
    void lyricsChanged();
    void lyricsOffsetChanged();
    void sliderChanged();
    void favoriteChanged();
    void playModeChanged();
    void equalizerChanged();
    void cassetteChanged();
    void currentPageChanged();

private:
    void onSongChanged();
    void onTimeChanged();
    void setLines(const QList<LyricLine> &lines);
    // What tells songs apart for the lyrics: the library id, or the online platform and id.
    QString songIdentity() const;

    Services m_services;
    LyricsListModel m_lyrics;
    NowPlayingQueueModel m_queue;
    LyricsLoader m_loader;
    // The time, the seek bar and the lyrics' line move in the frame the animations draw anyway.
    TickAlignedNotice m_timeNotice;

    // Main thread only.
    ProgressSlider m_slider;
    QString m_lastSongIdentity;
    int m_currentPage = 1;
};
