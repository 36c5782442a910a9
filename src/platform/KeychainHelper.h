#pragma once

#include <QString>

#include <optional>

// Short secrets (server passwords) in the desktop keychain, one item per key: the Secret Service
// (GNOME Keyring, KWallet) reached over the session D-Bus through libsecret's synchronous API.
//
// An item is found by two attributes: "service", the application id (the desktop file name,
// "com.lyrabox" when none is set; looked up at every call), and "account", the key. A save
// replaces the secret of an existing item in one step, so a read never finds the key empty and a
// failed save keeps the old secret.
//
// There is no other store: when no Secret Service can be reached, every call fails and says so in
// a log line, and the secret is written nowhere. No log line ever holds a secret.
//
// The calls block until the Secret Service answers; they may be made from any thread.
class KeychainHelper
{
public:
    KeychainHelper() = delete;

    // True when the keychain now holds the secret under the key. Logs "✓ Keychain: 保存成功 - "
    // + key, or "✗ Keychain: 保存失败 - " + key + ", 错误码: " + the error.
    static bool save(const QString &password, const QString &key);
    // The stored secret; nothing when there is no item, its bytes are not UTF-8, or the keychain
    // cannot be reached (which is logged).
    static std::optional<QString> get(const QString &key);
    // True when no item is left under the key, also when there was none.
    static bool remove(const QString &key);
    // Replaces the secret of an existing item silently; an absent item is saved (with the save's
    // log line). Other failures log "✗ Keychain: 更新失败 - " + key + ", 错误码: " + the error.
    static bool update(const QString &password, const QString &key);
    static bool exists(const QString &key);
};
