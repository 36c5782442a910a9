#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// How a reply to the catalogue's play-address request ("type=url") is read. The server answers
// with a JSON object holding "url", with the address as plain text, or by redirecting to the audio
// itself. An address from the server is only ever handed out when it is http or https.
//
// The catalogue client and the player read the reply by slightly different rules (below); both
// are pure functions, safe on any thread.
class PlayAddressReply
{
public:
    enum class Outcome {
        Address,    // the reply gave this address
        NoAddress,  // the reply was read but holds no usable address
        Unreadable, // the reply is in no form the reader knows
        Refused,    // the reply names an address of another scheme than http or https
    };
    struct Reading
    {
        Outcome outcome;
        QUrl address; // for Address only
    };

    // The catalogue client's rule: a JSON object whose members are all texts gives its "url"
    // (NoAddress when that is no http or https address); any other UTF-8 body gives its trimmed
    // text as the address (NoAddress when it is none); a body that is not UTF-8 is Unreadable.
    static Reading readServiceReply(const QByteArray &body);

    // The player's rule, tried in this order: a redirect (the final address differs from the
    // requested one) gives the final address; a JSON object whose "url" member is a text forming
    // an address gives it (Refused for a scheme other than http or https); a UTF-8 body whose
    // trimmed text begins with "http" and forms an http or https address gives that; anything else
    // is Unreadable.
    static Reading readPlayerReply(const QUrl &requested, const QUrl &finalAddress, const QByteArray &body);

    // The text as an http or https address with a host, or nothing.
    static std::optional<QUrl> webAddress(const QString &text);
};
