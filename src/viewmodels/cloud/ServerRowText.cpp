/*
 * Formats server-row texts for QML as static helpers on a singleton.
 */
#include "viewmodels/cloud/ServerRowText.h"

#include <QUrl>

QString ServerRowText::songCountText(int songCount)
{
    if (songCount <= 0)
        return {};
    return QString::number(songCount) + QStringLiteral(" 首歌曲");
}

QString ServerRowText::displayAddress(const QString &serverUrl)
{
    const QUrl url(serverUrl.trimmed());
    if (!url.isValid() || url.host().isEmpty()) {
        // Not a parseable address: still never show what looks like "user:password@".
        const qsizetype at = serverUrl.lastIndexOf(QLatin1Char('@'));
        const qsizetype scheme = serverUrl.indexOf(QStringLiteral("://"));
        if (at < 0)
            return serverUrl;
        return scheme >= 0 && scheme < at ? serverUrl.left(scheme + 3) + serverUrl.mid(at + 1) : serverUrl.mid(at + 1);
    }
    return url.toString(QUrl::RemoveUserInfo);
}
