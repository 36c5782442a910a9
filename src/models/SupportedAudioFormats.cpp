/*
 * Decides which files count as audio from a fixed list of lower-case extensions, and gives the
 * file pickers a MIME list made of a few fixed names plus what the system MIME database maps
 * further extensions to. It also offers a file-name test against the extension list and a display
 * line built from it. Both lists are function-local statics: each is built on its first call and
 * then shared by reference for the rest of the program.
 */
#include "models/SupportedAudioFormats.h"

#include <QFileInfo>
#include <QMimeDatabase>

const QStringList &SupportedAudioFormats::extensions()
{
    // Every entry must stay lower case, because isAudioFileName lower-cases only the name it
    // tests, never this list.
    static const QStringList list{
        QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("aiff"),
        QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("wma"),
        QStringLiteral("ape"), QStringLiteral("dff"), QStringLiteral("dsf"), QStringLiteral("wv"),
        QStringLiteral("tta"), QStringLiteral("tak"), QStringLiteral("mka"), QStringLiteral("opus"),
        QStringLiteral("spx"), QStringLiteral("ra"), QStringLiteral("rm"), QStringLiteral("rmvb"),
        // Further spellings of the containers the decoder plays (FfmpegInput::kAudioFormats):
        // desktop sound themes ship .oga and .aif files.
        QStringLiteral("oga"), QStringLiteral("aif"), QStringLiteral("aifc"), QStringLiteral("m4b"),
        QStringLiteral("mp2"), QStringLiteral("caf"), QStringLiteral("amr"), QStringLiteral("ac3"),
        QStringLiteral("eac3"), QStringLiteral("mpc"), QStringLiteral("au"), QStringLiteral("snd"),
        QStringLiteral("w64")};
    return list;
}

const QStringList &SupportedAudioFormats::mimeTypes()
{
    // The immediately invoked lambda runs the MIME database lookups once, on the first call,
    // rather than on every call.
    static const QStringList list = [] {
        QStringList types{QStringLiteral("audio/mpeg"), QStringLiteral("audio/mp4"), QStringLiteral("audio/x-wav"),
                          QStringLiteral("audio/x-aiff"), QStringLiteral("audio/*")};
        const QMimeDatabase database;
        for (const char *extension : {"m4a", "flac", "aac", "ogg", "ape", "dff", "dsf", "wv", "tta", "tak", "mka",
                                      "opus", "spx", "wma", "ra", "rm", "rmvb"}) {
            // A made-up name "x.<ext>" matched by extension alone, so no file has to exist or be
            // opened.
            const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + QLatin1String(extension),
                                                            QMimeDatabase::MatchExtension);
            // isDefault means the database knows no type for that extension, so nothing is added
            // for it; a name that repeats one of the fixed entries is still appended.
            if (!type.isDefault())
                types.append(type.name());
        }
        return types;
    }();
    return list;
}

bool SupportedAudioFormats::isAudioFileName(const QString &fileName)
{
    // Only the last dot counts: "a.b.FLAC" yields "FLAC", lower-cased to "flac". A name with no
    // dot fails, and a trailing dot leaves an empty extension, which is not in the list.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

QString SupportedAudioFormats::displayText()
{
    return QStringLiteral("支持格式: ") + extensions().join(QStringLiteral(", ")).toUpper();
}
