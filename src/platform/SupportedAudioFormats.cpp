/*
 * Holds the accepted audio extensions and the MIME types offered for them. Both lists are built
 * once, on first use, and returned by reference. A file name is matched by its last extension,
 * case-insensitively, against the list.
 */
#include "platform/SupportedAudioFormats.h"

#include <QFileInfo>
#include <QMimeDatabase>

const QStringList &SupportedAudioFormats::extensions()
{
    static const QStringList list{
        QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("aiff"),
        QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("wma"),
        QStringLiteral("ape"), QStringLiteral("dff"), QStringLiteral("dsf"), QStringLiteral("wv"),
        QStringLiteral("tta"), QStringLiteral("tak"), QStringLiteral("mka"), QStringLiteral("opus"),
        QStringLiteral("spx"), QStringLiteral("ra"), QStringLiteral("rm"), QStringLiteral("rmvb")};
    return list;
}

const QStringList &SupportedAudioFormats::mimeTypes()
{
    static const QStringList list = [] {
        QStringList types{QStringLiteral("audio/mpeg"), QStringLiteral("audio/mp4"), QStringLiteral("audio/x-wav"),
                          QStringLiteral("audio/x-aiff"), QStringLiteral("audio/*")};
        const QMimeDatabase database;
        for (const char *extension : {"m4a", "flac", "aac", "ogg", "ape", "dff", "dsf", "wv", "tta", "tak", "mka",
                                      "opus", "spx", "wma", "ra", "rm", "rmvb"}) {
            const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + QLatin1String(extension),
                                                            QMimeDatabase::MatchExtension);
            // The default type means the database does not know the extension, so nothing is added
            // for it.
            if (!type.isDefault())
                types.append(type.name());
        }
        return types;
    }();
    return list;
}

bool SupportedAudioFormats::isAudioFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "song.FLAC" gives "flac" and matches; a name with no dot, or one ending in a dot, does not.
    return dot >= 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

QString SupportedAudioFormats::displayText()
{
    return QStringLiteral("支持格式: ") + extensions().join(QStringLiteral(", ")).toUpper();
}
