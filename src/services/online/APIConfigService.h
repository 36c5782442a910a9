#pragma once

#include "models/OnlineSong.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class DefaultsStore;

// The base address of the online catalogue's JSON API, kept in the defaults store under
// "api_base_url", and the builder of every request address of that API.
//
// Every value a builder puts into an address (source, id, type, keyword, parameter names and
// values) is percent-encoded in full, so "Tom & Jerry" or "C++" reaches the server as typed and
// can never add or change a query parameter. The base address itself is used as stored; the
// settings screen checks it with isValidURL() before it assigns it, and a builder whose address
// does not parse gives nothing.
//
// baseURL is written on the main thread and notifies there; the builders may be called from any
// thread and read the address current at that moment.
class APIConfigService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(QString apiEndpoint READ apiEndpoint NOTIFY baseURLChanged)
    Q_PROPERTY(QString defaultBaseURL READ defaultBaseURL CONSTANT)

public:
    // Starts from the address stored in the defaults, or defaultBaseURL() when none is stored;
    // the start value is neither written back nor announced.
    explicit APIConfigService(DefaultsStore &defaults, QObject *parent = nullptr);

    // The application's instance (app/AppServices makes it).
    static APIConfigService &shared();
    // "https://" and the host chosen when the program was built (LYRABOX_ONLINE_API_HOST).
    static QString defaultBaseURL();

    QString baseURL() const;
    // Stores the address in the defaults on every assignment, also an unchanged one, then
    // notifies. Nothing is trimmed or checked here.
    void setBaseURL(const QString &baseURL);
    // The base address followed by "/api/" (one slash, whether or not the base ends with one).
    QString apiEndpoint() const;

    Q_INVOKABLE void resetToDefault();
    // True for an address that parses and whose scheme is written exactly "http" or "https".
    Q_INVOKABLE bool isValidURL(const QString &address) const;

    std::optional<QUrl> buildURL(const QString &source, const QString &id, const QString &type,
                                 const QMap<QString, QString> &params = {}) const;
    // A catalogue song's addresses, from its id and platform (the addresses it carries play no
    // part); nothing when the address does not parse.
    std::optional<QUrl> playURL(const OnlineSong &song, const QString &quality = QStringLiteral("320k")) const;
    std::optional<QUrl> coverURL(const OnlineSong &song) const;
    std::optional<QUrl> lyricURL(const OnlineSong &song) const;
    std::optional<QUrl> buildSearchURL(const QString &source, const QString &keyword, qint64 limit = 20) const;
    std::optional<QUrl> buildAggregateSearchURL(const QString &keyword, qint64 limit = 100) const;
    std::optional<QUrl> buildTopListsURL(const QString &source) const;
    std::optional<QUrl> buildTopListSongsURL(const QString &source, const QString &id) const;

signals:
    void baseURLChanged();

private:
    // The endpoint followed by the query, as one address; nothing when it does not parse.
    std::optional<QUrl> requestURL(const QList<std::pair<QString, QString>> &query) const;

    DefaultsStore &m_defaults;       // main thread only
    mutable QMutex m_baseURLMutex;   // guards m_baseURL, read by builders on any thread
    QString m_baseURL;
};
