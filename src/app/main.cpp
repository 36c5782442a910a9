#include "app/LyraboxApp.h"
#include "platform/LogCategories.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

namespace {

// Without a display QApplication would abort with a terse platform-plugin error; say plainly
// what is missing instead.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("Lyrabox 需要图形桌面：没有找到显示器（DISPLAY 或 WAYLAND_DISPLAY 未设置）。\n"
                   "Lyrabox needs a graphical desktop: no display was found (DISPLAY or WAYLAND_DISPLAY is not set).\n",
                   stderr);
        return 1;
    }
    printAreaLinesPlain();
    // A widget application: where the desktop has no file picker of its own, Qt's widget file
    // dialog stands in (see DesktopFileDialog).
    QApplication application(argc, argv);
    LyraboxApp app;
    return app.run();
}
