#pragma once

#include "viewmodels/cloud/CloudSongsViewModel.h"
#include "viewmodels/cloud/ServerListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioPlayerService;
class NavidromeConnection;
class NavidromeService;

// The Navidrome screen: the enabled servers, connecting to one (then its random songs and the
// search section), disconnecting, deleting with confirmation, and the search of the connected
// server's songs, which play with the listed songs as the queue. Everything it shows lives in the
// shared Navidrome service; the section and the search text live as long as the screen.
// Main thread only.
class NavidromeViewModel : public CloudSongsViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Section selectedSection READ selectedSection WRITE setSelectedSection NOTIFY selectedSectionChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY searchTextChanged)

    Q_PROPERTY(bool hasAnyServer READ hasAnyServer NOTIFY stateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY stateChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY stateChanged)
    // The service's error, else why the last tapped server could not be connected.
    Q_PROPERTY(QString banner READ banner NOTIFY stateChanged)
    Q_PROPERTY(ServerListModel *servers READ servers CONSTANT)

    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY pendingDeletionChanged)

public:
    enum class Section {
        Servers, // 服务器
        Search,  // 搜索
    };
    Q_ENUM(Section)

    // On the shared services (what QML makes).
    explicit NavidromeViewModel(QObject *parent = nullptr);
    NavidromeViewModel(NavidromeService &service, AudioPlayerService &player, QObject *parent = nullptr);
    ~NavidromeViewModel() override;

    Q_INVOKABLE static QString sectionTitle(Section section);

    Section selectedSection() const { return m_selectedSection; }
    void setSelectedSection(Section section);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool canSearch() const;
    bool hasAnyServer() const;
    bool isConnected() const;
    bool isSearching() const;
    QString banner() const;
    bool hasDisplayedSongs() const override;
    QString emptySongsHint() const override;
    ServerListModel *servers() { return &m_servers; }
    bool hasPendingDeletion() const { return m_pendingDeletion.has_value(); }
    QString deletionMessage() const;

    // Connects, loads the random songs, then shows the search section.
    Q_INVOKABLE void tapServer(const QString &configId);
    Q_INVOKABLE void disconnect();
    Q_INVOKABLE void requestDeletion(const QString &configId);
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    // Searches the connected server for the text as typed.
    Q_INVOKABLE void search();
    // The search section came on screen: loads the random songs when connected and none are held.
    Q_INVOKABLE void searchSectionShown();
    // With the connected server's listed songs as the queue.
    void playSong(int row) override;

signals:
    void selectedSectionChanged();
    void searchTextChanged();
    void stateChanged();
    void pendingDeletionChanged();

private:
    struct PendingDeletion
    {
        QString configId;
        QString name;
    };

    void update();
    void setConnectionFailure(const QString &text);

    NavidromeService &m_service;
    AudioPlayerService &m_player;
    NavidromeConnection *m_connection;
    ServerListModel m_servers;
    Section m_selectedSection = Section::Servers;
    QString m_searchText;
    QString m_connectionFailure;
    std::optional<PendingDeletion> m_pendingDeletion;
};
