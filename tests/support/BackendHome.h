#pragma once

#include "support/TestBackend.h"
#include "support/TestHome.h"

#include <memory>

class BackendClient;
class DefaultsStore;
class QNetworkAccessManager;

// What the backend's services stand on in a test: a temporary home whose settings point at an
// HTTPS test backend of the given authority, and the backend's client on the given network,
// allowed two seconds per answer. Made afresh for each test; check started before use.
struct BackendHome
{
    BackendHome(TestCertificateAuthority &authority, QNetworkAccessManager &network);
    ~BackendHome();

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    TestBackend backend;
    bool started = false;
    std::unique_ptr<BackendClient> client;
};
