/*
 * Defines the program's logging categories and a message handler that strips the category from
 * lines of the "lyrabox." areas before passing each line on to whichever handler was installed
 * before it.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcPlayer, "lyrabox.player")
Q_LOGGING_CATEGORY(lcWebDAV, "lyrabox.webdav")
Q_LOGGING_CATEGORY(lcNavidrome, "lyrabox.navidrome")
Q_LOGGING_CATEGORY(lcOnline, "lyrabox.online")
Q_LOGGING_CATEGORY(lcImport, "lyrabox.import")
Q_LOGGING_CATEGORY(lcTags, "lyrabox.tags")
Q_LOGGING_CATEGORY(lcLibrary, "lyrabox.library")
Q_LOGGING_CATEGORY(lcEqualizer, "lyrabox.equalizer")
Q_LOGGING_CATEGORY(lcSettings, "lyrabox.settings")
Q_LOGGING_CATEGORY(lcBackend, "lyrabox.backend")
Q_LOGGING_CATEGORY(lcMpris, "lyrabox.mpris")
Q_LOGGING_CATEGORY(lcPlatform, "lyrabox.platform")
Q_LOGGING_CATEGORY(lcUi, "lyrabox.ui")

namespace {

QtMessageHandler handlerBehind = nullptr;

void printPlain(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the first 8 characters are compared, the length of "lyrabox.", so every area of the
    // program matches and Qt's own categories such as "qt.network" do not.
    if (context.category && qstrncmp(context.category, "lyrabox.", 8) == 0) {
        // Keeps the file, line and function, but names Qt's "default" category, the one Qt gives
        // lines logged without a category.
        const QMessageLogContext bare(context.file, context.line, context.function, "default");
        handlerBehind(type, bare, message);
        return;
    }
    handlerBehind(type, context, message);
}

} // namespace

QtMessageHandler printAreaLinesPlain()
{
    // The replaced handler is kept for printPlain to forward every line to, and is also handed
    // back to the caller.
    handlerBehind = qInstallMessageHandler(&printPlain);
    return handlerBehind;
}
