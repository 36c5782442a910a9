// GLib's headers use "signals" as a member name, which Qt defines as a keyword: they come first.
#include <libsecret/secret.h>

#include "platform/KeychainHelper.h"

#include "platform/LogCategories.h"

#include <QDebug>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

namespace {

struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SecretValueUnref {
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
struct HashTableUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
using ErrorPointer = std::unique_ptr<GError, GErrorFree>;
using ServicePointer = std::unique_ptr<SecretService, GObjectUnref>;
using ValuePointer = std::unique_ptr<SecretValue, SecretValueUnref>;
using AttributesPointer = std::unique_ptr<GHashTable, HashTableUnref>;

const char kFallbackApplicationId[] = "com.lyrabox";

const SecretSchema *passwordSchema()
{
    static const SecretSchema schema = {"com.lyrabox.Password",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &schema;
}

// The attributes that name one item: the application id and the key.
class ItemName
{
public:
    explicit ItemName(const QString &key)
        : m_service(applicationId().toUtf8())
        , m_account(key.toUtf8())
        , m_attributes(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_attributes.get(), const_cast<char *>("service"), m_service.data());
        g_hash_table_insert(m_attributes.get(), const_cast<char *>("account"), m_account.data());
    }

    GHashTable *attributes() const { return m_attributes.get(); }
    QByteArray label() const { return "Lyrabox: " + m_account; }

private:
    static QString applicationId()
    {
        const QString desktopFileName = QGuiApplication::desktopFileName();
        return desktopFileName.isEmpty() ? QString::fromLatin1(kFallbackApplicationId) : desktopFileName;
    }

    QByteArray m_service;
    QByteArray m_account;
    AttributesPointer m_attributes;
};

// The error's code and message for a log line; the libsecret calls never put a secret in them.
QString describe(const ErrorPointer &error)
{
    if (!error)
        return QStringLiteral("-1 (未知错误)");
    return QStringLiteral("%1 (%2)").arg(error->code).arg(QString::fromUtf8(error->message));
}

void logFailure(const char *what, const QString &key, const ErrorPointer &error)
{
    qCInfo(lcPlatform).noquote() << QStringLiteral("✗ Keychain: %1 - %2, 错误码: %3").arg(QString::fromUtf8(what), key, describe(error));
}

// The D-Bus Secret Service and nothing else: libsecret's password functions may fall back to a
// file of their own, which would store the secret where the user does not expect it.
ServicePointer connectService(ErrorPointer &error)
{
    GError *raw = nullptr;
    ServicePointer service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw));
    error.reset(raw);
    return error ? nullptr : std::move(service);
}

std::optional<QByteArray> utf8(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Stores the bytes under the item name, replacing the secret of an item that has it already.
bool store(const QByteArray &secret, const QString &key, ErrorPointer &error)
{
    const ServicePointer service = connectService(error);
    if (!service)
        return false;
    const ItemName name(key);
    const ValuePointer value(secret_value_new(secret.constData(), secret.size(), "text/plain"));
    GError *raw = nullptr;
    const gboolean stored = secret_service_store_sync(service.get(), passwordSchema(), name.attributes(),
                                                      SECRET_COLLECTION_DEFAULT, name.label().constData(),
                                                      value.get(), nullptr, &raw);
    error.reset(raw);
    return stored && !error;
}

// The item's value, or nothing when there is none; an error when the keychain cannot answer.
ValuePointer lookup(const QString &key, ErrorPointer &error)
{
    const ServicePointer service = connectService(error);
    if (!service)
        return nullptr;
    const ItemName name(key);
    GError *raw = nullptr;
    ValuePointer value(secret_service_lookup_sync(service.get(), passwordSchema(), name.attributes(), nullptr, &raw));
    error.reset(raw);
    return error ? nullptr : std::move(value);
}

} // namespace

bool KeychainHelper::save(const QString &password, const QString &key)
{
    const std::optional<QByteArray> secret = utf8(password);
    if (!secret)
        return false;
    ErrorPointer error;
    if (!store(*secret, key, error)) {
        logFailure("保存失败", key, error);
        return false;
    }
    qCInfo(lcPlatform).noquote() << QStringLiteral("✓ Keychain: 保存成功 - ") + key;
    return true;
}

std::optional<QString> KeychainHelper::get(const QString &key)
{
    ErrorPointer error;
    const ValuePointer value = lookup(key, error);
    if (error) {
        logFailure("读取失败", key, error);
        return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar *bytes = secret_value_get(value.get(), &length);
    // Strict: bytes that are not UTF-8 read as no secret rather than as a mangled one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString secret = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    if (decoder.hasError())
        return std::nullopt;
    return secret;
}

bool KeychainHelper::remove(const QString &key)
{
    ErrorPointer error;
    const ServicePointer service = connectService(error);
    if (service) {
        const ItemName name(key);
        GError *raw = nullptr;
        secret_service_clear_sync(service.get(), passwordSchema(), name.attributes(), nullptr, &raw);
        error.reset(raw);
    }
    if (error) {
        logFailure("删除失败", key, error);
        return false;
    }
    return true;
}

bool KeychainHelper::update(const QString &password, const QString &key)
{
    const std::optional<QByteArray> secret = utf8(password);
    if (!secret)
        return false;
    ErrorPointer error;
    const ValuePointer existing = lookup(key, error);
    if (!error && !existing)
        return save(password, key);
    if (error || !store(*secret, key, error)) {
        logFailure("更新失败", key, error);
        return false;
    }
    return true;
}

bool KeychainHelper::exists(const QString &key)
{
    return get(key).has_value();
}
