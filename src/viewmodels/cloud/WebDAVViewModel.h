#pragma once

#include "models/Song.h"
#include "viewmodels/cloud/CloudSongsViewModel.h"
#include "viewmodels/cloud/ServerListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioPlayerService;
class NavidromeConnection;
class NavidromeService;
class WebDAVService;

// The cloud tab: the saved WebDAV and Navidrome servers side by side, what a tap, a menu entry or
// the refresh button does with them, the songs of either source with their search, and the delete
// confirmations. The screen makes one per showing; the services are the shared ones and keep
// their state.
//
// A tapped server that cannot be reached, or whose password cannot be read, is reported in that
// group's banner (beside the service's own error). Main thread only.
class WebDAVViewModel : public CloudSongsViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Section selectedSection READ selectedSection WRITE setSelectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(SongsSource songsSource READ songsSource WRITE setSongsSource NOTIFY songsSourceChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

    Q_PROPERTY(bool hasAnyServer READ hasAnyServer NOTIFY serversChanged)
    Q_PROPERTY(ServerListModel *webDAVServers READ webDAVServers CONSTANT)
    Q_PROPERTY(ServerListModel *navidromeServers READ navidromeServers CONSTANT)
    // The group's error: the service's, else why the last tapped server could not be connected.
    Q_PROPERTY(QString webDAVBanner READ webDAVBanner NOTIFY bannersChanged)
    Q_PROPERTY(QString navidromeBanner READ navidromeBanner NOTIFY bannersChanged)

    Q_PROPERTY(bool isScanning READ isScanning NOTIFY scanChanged)
    Q_PROPERTY(double scanProgress READ scanProgress NOTIFY scanChanged) // 0…1

    Q_PROPERTY(bool showSourceSwitch READ showSourceSwitch NOTIFY songListChanged)
    Q_PROPERTY(QString songCountText READ songCountText NOTIFY songListChanged)
    // "上次扫描: …" for the WebDAV source after a scan; empty otherwise.
    Q_PROPERTY(QString lastScanText READ lastScanText NOTIFY songListChanged)

    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY pendingDeletionChanged)

public:
    enum class Section {
        Servers, // 服务器
        Songs,   // 音乐
    };
    Q_ENUM(Section)

    enum class SongsSource {
        WebDAV,    // WebDAV
        Navidrome, // Navidrome
    };
    Q_ENUM(SongsSource)

    struct Services
    {
        WebDAVService &webDAV;
        NavidromeService &navidrome;
        AudioPlayerService &player;
    };

    // On the shared services (what QML makes).
    explicit WebDAVViewModel(QObject *parent = nullptr);
    WebDAVViewModel(Services services, QObject *parent = nullptr);
    ~WebDAVViewModel() override;

    Q_INVOKABLE static QString sectionTitle(Section section);
    Q_INVOKABLE static QString sourceTitle(SongsSource source);
    static std::optional<Section> sectionFromTitle(const QString &title);
    static std::optional<SongsSource> sourceFromTitle(const QString &title);
    // The songs whose title, else artist, else album contains the text, ignoring case; all of
    // them for the empty text (spaces are searched for like any text).
    static QList<Song> filtered(const QList<Song> &songs, const QString &searchText);

    Section selectedSection() const { return m_selectedSection; }
    void setSelectedSection(Section section);
    SongsSource songsSource() const { return m_songsSource; }
    void setSongsSource(SongsSource source);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    bool hasAnyServer() const;
    ServerListModel *webDAVServers() { return &m_webDAVServers; }
    ServerListModel *navidromeServers() { return &m_navidromeServers; }
    QString webDAVBanner() const;
    QString navidromeBanner() const;
    bool isScanning() const;
    double scanProgress() const;
    bool hasDisplayedSongs() const override { return !displayedSongs().isEmpty(); }
    bool showSourceSwitch() const;
    QString emptySongsHint() const override;
    QString songCountText() const;
    QString lastScanText() const;
    bool hasPendingDeletion() const { return m_pendingDeletion.has_value(); }
    QString deletionMessage() const;

    // A WebDAV row: the tap shows the WebDAV songs, connects and then scans; the menu scans alone.
    Q_INVOKABLE void tapWebDAVServer(const QString &configId);
    Q_INVOKABLE void scanWebDAVServer(const QString &configId);
    // The scanning card's "取消": ends the running scan (and a scan of all servers) with what it read.
    Q_INVOKABLE void cancelScan();
    // A Navidrome row: the tap connects, loads the random songs and then shows them; the menu
    // reloads the current server's songs.
    Q_INVOKABLE void tapNavidromeServer(const QString &configId);
    Q_INVOKABLE void reloadNavidromeSongs();
    // Asks for the confirmation of a deletion; confirm deletes, cancel keeps the server.
    Q_INVOKABLE void requestWebDAVDeletion(const QString &configId);
    Q_INVOKABLE void requestNavidromeDeletion(const QString &configId);
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    // Scans every enabled WebDAV server, then reloads the Navidrome songs when connected.
    Q_INVOKABLE void refreshAll();
    // With the source's whole list as the queue.
    void playSong(int row) override;
    // The screen came into view: a Navidrome source with no Navidrome server left goes back to WebDAV.
    Q_INVOKABLE void appear();

signals:
    void selectedSectionChanged();
    void songsSourceChanged();
    void searchTextChanged();
    void serversChanged();
    void bannersChanged();
    void scanChanged();
    void pendingDeletionChanged();

private:
    enum class ServerKind { WebDAV, Navidrome };
    struct PendingDeletion
    {
        ServerKind kind;
        QString configId;
        QString name;
    };

    QList<Song> displayedSongs() const;
    void updateServers();
    void updateSongs();
    void setWebDAVConnectionFailure(const QString &text);
    void setNavidromeConnectionFailure(const QString &text);

    Services m_services;
    NavidromeConnection *m_navidromeConnection;
    ServerListModel m_webDAVServers;
    ServerListModel m_navidromeServers;

    Section m_selectedSection = Section::Servers;
    SongsSource m_songsSource = SongsSource::WebDAV;
    QString m_searchText;
    QString m_webDAVConnectionFailure;
    QString m_navidromeConnectionFailure;
    std::optional<PendingDeletion> m_pendingDeletion;
    quint64 m_webDAVTap = 0;
};
