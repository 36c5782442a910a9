/*
 * Reads the catalogue's play-address replies in three strict forms: a JSON object, UTF-8 text, or
 * a redirect. Every address handed out passes webAddress. readServiceReply tries the JSON object,
 * then the text. readPlayerReply tries the redirect, then the JSON "url", then the text, and tells
 * a non-web scheme apart as Refused.
 */
#include "services/online/PlayAddressReply.h"

#include "platform/Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A parse error or a document that is no object, such as an array, gives nothing, so callers
    // fall through to reading the body as text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Any address at all, as the server wrote it; nothing for a text that is none.
std::optional<QUrl> anyAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

PlayAddressReply::Reading addressOrNone(const std::optional<QUrl> &address)
{
    if (!address)
        return {PlayAddressReply::Outcome::NoAddress, {}};
    return {PlayAddressReply::Outcome::Address, *address};
}

} // namespace

std::optional<QUrl> PlayAddressReply::webAddress(const QString &text)
{
    const std::optional<QUrl> url = anyAddress(text);
    // The scheme as written: QUrl reports it in lower case.
    const bool web = text.startsWith(u"http://"_s) || text.startsWith(u"https://"_s);
    if (!url || !web || url->host().isEmpty())
        return std::nullopt;
    return url;
}

PlayAddressReply::Reading PlayAddressReply::readServiceReply(const QByteArray &body)
{
    if (const std::optional<QJsonObject> object = jsonObject(body)) {
        // All members must be texts. A reply like {"url":"…","code":200} is instead read as text,
        // and the whole JSON then fails webAddress, giving NoAddress. An empty object passes this
        // check but lacks "url".
        const bool allTexts = std::all_of(object->begin(), object->end(), [](const auto &value) {
            return value.isString();
        });
        if (allTexts && object->contains(u"url"_s))
            return addressOrNone(webAddress(object->value(u"url"_s).toString()));
    }
    // A body that is not strict UTF-8 ends as Unreadable here.
    if (const std::optional<QString> text = Utf8Text::strict(body))
        return addressOrNone(webAddress(text->trimmed()));
    return {Outcome::Unreadable, {}};
}

PlayAddressReply::Reading PlayAddressReply::readPlayerReply(const QUrl &requested, const QUrl &finalAddress,
                                                            const QByteArray &body)
{
    // An invalid final address counts as no redirect. The encoded forms are compared, so a
    // difference only in spelling of the same address is no redirect either.
    if (finalAddress.isValid() && finalAddress.toString(QUrl::FullyEncoded) != requested.toString(QUrl::FullyEncoded)) {
        if (const std::optional<QUrl> web = webAddress(finalAddress.toString(QUrl::FullyEncoded)))
            return {Outcome::Address, *web};
        return {Outcome::Refused, {}};
    }
    if (const std::optional<QJsonObject> object = jsonObject(body)) {
        const QJsonValue url = object->value(u"url"_s);
        if (url.isString() && anyAddress(url.toString())) {
            if (const std::optional<QUrl> web = webAddress(url.toString()))
                return {Outcome::Address, *web};
            return {Outcome::Refused, {}};
        }
    }
    if (const std::optional<QString> text = Utf8Text::strict(body)) {
        const QString trimmed = text->trimmed();
        if (const std::optional<QUrl> web = webAddress(trimmed))
            return {Outcome::Address, *web};
    }
    return {Outcome::Unreadable, {}};
}
