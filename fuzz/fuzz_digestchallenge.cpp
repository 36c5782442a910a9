// The WWW-Authenticate value a server sends with a 401, read for its Digest challenges and
// answered. What must hold: reading never runs past the value, finds no more challenges than the
// value has bytes, and an answer is only made when some challenge carries a nonce.
#include "FuzzSupport.h"

#include "services/webdav/DigestAuthorization.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray value = FuzzSupport::bytes(data, size);
    const QList<DigestAuthorization::Challenge> challenges = DigestAuthorization::challenges(value);
    FuzzSupport::require(challenges.size() <= value.size());
    const std::optional<QByteArray> header = DigestAuthorization::answer(value, "PROPFIND", "/dav/", QStringLiteral("用户"),
                                                                         QStringLiteral("pw"), "0a4f113b");
    const bool withNonce = std::any_of(challenges.cbegin(), challenges.cend(),
                                       [](const DigestAuthorization::Challenge &c) { return !c.nonce.isEmpty(); });
    FuzzSupport::require(!header || withNonce);
    return 0;
}
