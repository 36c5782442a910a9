/*
 * Builds a test's backend setup in member declaration order: the defaults store opens, then the
 * backend starts with its outcome kept in started, before the defaults get its address.
 */
#include "support/BackendHome.h"

#include "platform/DefaultsStore.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"

#include <QNetworkAccessManager>

#include <chrono>

using namespace std::chrono_literals;

BackendHome::BackendHome(TestCertificateAuthority &authority, QNetworkAccessManager &network)
    : defaults(home.openDefaults()), backend(authority), started(backend.start())
{
    defaults->setValue(BackendAddress::settingKey, backend.baseAddress());
    // Connections to an earlier test's backend are dropped.
    network.clearConnectionCache();
    // The client gets two seconds per answer.
    client = std::make_unique<BackendClient>(network, 2s);
}

BackendHome::~BackendHome() = default;
