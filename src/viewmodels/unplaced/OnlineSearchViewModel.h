#pragma once

#include "models/MusicPlatform.h"
#include "models/OnlineSong.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/online/OnlineListServices.h"
#include "viewmodels/online/OnlineSongSelection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>


// The standalone online search: the keyword, the platform chips, and what the content shows from the
// online service's one set of search results, flag and error (another screen's search shows here
// too). A search starts on submit, on a platform change while the keyword is not empty, and from
// the error's "重试" (the last search's keyword and platform again) and the empty result's
// "换个平台再试一次" (the next platform); each of those starts exactly one search.
//
// Rows play with every result as the online queue, or toggle their selection while selecting; the
// favourite toggle is the online favourites playlist's. Main thread only.
class OnlineSearchViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QList<QString> platformNames READ platformNames CONSTANT)
    Q_PROPERTY(int selectedPlatformIndex READ selectedPlatformIndex NOTIFY selectedPlatformChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY contentChanged)
    // "N 首歌曲".
    Q_PROPERTY(QString resultCountText READ resultCountText NOTIFY contentChanged)
    Q_PROPERTY(OnlineSongRowsModel *results READ results CONSTANT)
    Q_PROPERTY(OnlineSongSelection *selection READ selection CONSTANT)

public:
    enum class Content {
        Loading,  // a search is running
        Error,    // the last search failed: errorText, 重试 and 清空
        Prompt,   // nothing found and nothing typed
        NoResult, // nothing found for the typed keyword
        Results,
    };
    Q_ENUM(Content)

    using Services = OnlineListServices;

    // On the shared services.
    explicit OnlineSearchViewModel(QObject *parent = nullptr);
    explicit OnlineSearchViewModel(Services services, QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QStringList platformNames() const;
    MusicPlatform selectedPlatform() const { return m_selectedPlatform; }
    int selectedPlatformIndex() const;
    Content content() const { return m_content; }
    QString errorText() const;
    QString resultCountText() const;
    OnlineSongRowsModel *results() const { return m_results; }
    OnlineSongSelection *selection() const { return m_selection; }

    // The field's return key: the keyword as typed, on the chosen platform.
    Q_INVOKABLE void submit();
    // A chip; with a keyword, a new platform is searched at once.
    Q_INVOKABLE void selectPlatform(int index);
    // "重试": the field and the chip go back to the last search, which runs again.
    Q_INVOKABLE void retry();
    // "换个平台再试一次".
    Q_INVOKABLE void tryNextPlatform();
    // "清空": the field empties and the error goes; nothing is searched.
    Q_INVOKABLE void clearError();
    // A tap on a row: toggles it while selecting, else plays it.
    Q_INVOKABLE void activate(int row);
    // "播放", also while selecting.
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE bool isFavorite(int row) const;
    Q_INVOKABLE void toggleFavorite(int row);

signals:
    void searchTextChanged();
    void selectedPlatformChanged();
    void contentChanged();

private:
    void setSelectedPlatform(MusicPlatform platform);
    void performSearch();
    void refresh();

    Services m_services;
    QString m_searchText;
    MusicPlatform m_selectedPlatform = MusicPlatform::netease;
    QString m_lastSearchKeyword;
    MusicPlatform m_lastSearchPlatform = MusicPlatform::netease;
    Content m_content = Content::Prompt;
    OnlineSongRowsModel *m_results;
    OnlineSongSelection *m_selection;
};
