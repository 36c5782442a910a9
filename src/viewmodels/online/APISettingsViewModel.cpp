/*
 * Backs the API address settings screen. It holds an edited address in m_tempURL, saves and resets
 * through APIConfigService, and clears the online service's top-lists cache after either. A
 * connection test sends one top-lists request through OnlineApiFetch with the given limits. A new
 * test cancels the running one, and finishTest turns the outcome into a test state and message.
 */
#include "viewmodels/online/APISettingsViewModel.h"

#include "models/MusicPlatform.h"
#include "models/TopListsResponse.h"
#include "platform/DesktopProxy.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"

#include <QNetworkAccessManager>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// True for a valid address with a user name or password part. Text that does not parse counts as
// having none.
bool hasUserInfo(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && !url.userInfo().isEmpty();
}

} // namespace

APISettingsViewModel::APISettingsViewModel(QObject *parent)
    : APISettingsViewModel(APIConfigService::shared(), OnlineMusicService::shared(),
                           DesktopProxy::use(*new QNetworkAccessManager(parent)), {}, parent)
{
    // The test's network access lives as long as the screen that made this model.
    m_network.setParent(this);
}

APISettingsViewModel::APISettingsViewModel(APIConfigService &api, OnlineMusicService &online,
                                           QNetworkAccessManager &network, OnlineApiFetch::Limits limits,
                                           QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_online(online)
    , m_network(network)
    , m_limits(limits)
{
    // A base address changed elsewhere refreshes canSave, canReset and the shown address.
    connect(&m_api, &APIConfigService::baseURLChanged, this, &APISettingsViewModel::stateChanged);
}

void APISettingsViewModel::setTempURL(const QString &text)
{
    m_tempURL = text;
    emit tempURLChanged();
    emit stateChanged();
}

bool APISettingsViewModel::canSave() const
{
    // Compares with the address as shown, credentials removed, not with the stored text.
    return !m_tempURL.isEmpty() && m_tempURL != shownBaseURL();
}

bool APISettingsViewModel::canReset() const
{
    // Compares the raw stored address, so a stored address that differs from the default only by
    // credentials still allows a reset.
    return m_api.baseURL() != APIConfigService::defaultBaseURL();
}

QString APISettingsViewModel::shownBaseURL() const
{
    const QString stored = m_api.baseURL();
    // A stored address with credentials is shown without them.
    return hasUserInfo(stored) ? QUrl(stored).adjusted(QUrl::RemoveUserInfo).toString() : stored;
}

void APISettingsViewModel::appear()
{
    setTempURL(shownBaseURL());
}

bool APISettingsViewModel::save()
{
    // Trimmed here before checking, while canSave compares the untrimmed text.
    const QString address = m_tempURL.trimmed();
    QString refusal;
    if (!m_api.isValidURL(address))
        refusal = u"请输入有效的 HTTP 或 HTTPS 地址"_s;
    else if (hasUserInfo(address))
        refusal = u"地址中不能包含用户名或密码"_s; // it would be stored and shown in the clear
    if (!refusal.isEmpty()) {
        m_invalidMessage = refusal;
        emit invalidMessageChanged();
        return false;
    }
    m_api.setBaseURL(address);
    // Cached top lists came from the old address, so they are dropped.
    m_online.clearTopListsCache();
    return true;
}

void APISettingsViewModel::resetToDefault()
{
    m_api.resetToDefault();
    setTempURL(shownBaseURL());
    m_online.clearTopListsCache();
}

void APISettingsViewModel::testConnection()
{
    // Only the latest test reports its outcome; an earlier one still running is cancelled.
    if (m_test)
        m_test->cancel();
    // The netease platform's top-lists request serves as the probe.
    const std::optional<QUrl> address = m_api.buildTopListsURL(MusicPlatform(MusicPlatform::netease).rawValue());
    if (!address) {
        setTest(TestState::Failed, u"连接失败：无法用当前地址组成请求"_s);
        return;
    }
    setTest(TestState::Testing, u"正在测试连接..."_s);
    m_test = OnlineApiFetch::start(m_network, *address, m_limits, this,
                                   [this](const OnlineApiFetch::Outcome &outcome) { finishTest(outcome); });
}

void APISettingsViewModel::setTest(TestState state, const QString &message)
{
    m_testState = state;
    m_testMessage = message;
    emit testChanged();
}

void APISettingsViewModel::finishTest(const OnlineApiFetch::Outcome &outcome)
{
    if (outcome.error) {
        setTest(TestState::Failed, u"连接失败："_s + *outcome.error);
        return;
    }
    // Only 2xx statuses pass; a 301 or 404 fails here.
    if (outcome.httpStatus < 200 || outcome.httpStatus > 299) {
        setTest(TestState::Failed, u"连接失败：服务器返回 HTTP %1"_s.arg(outcome.httpStatus));
        return;
    }
    const auto reply = TopListsResponse::decode(outcome.body);
    // The body must decode and carry both a data part and a list. Any other JSON counts as not
    // top-lists data.
    if (!reply.ok() || !reply.value().data || !reply.value().data->list) {
        setTest(TestState::Failed, u"连接失败：服务器的回复不是排行榜数据"_s);
        return;
    }
    // Reports how many lists came back, for example 12.
    setTest(TestState::Reachable, u"连接成功：获取到 %1 个排行榜"_s.arg(reply.value().data->list->size()));
}
