#include "services/theme/NamedColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace NamedColor {

QColor pink() { return QColor(0xFF, 0x2D, 0x55); }
QColor red() { return QColor(0xFF, 0x3B, 0x30); }
QColor orange() { return QColor(0xFF, 0x95, 0x00); }
QColor yellow() { return QColor(0xFF, 0xCC, 0x00); }
QColor green() { return QColor(0x34, 0xC7, 0x59); }
QColor mint() { return QColor(0x00, 0xC7, 0xBE); }
QColor teal() { return QColor(0x30, 0xB0, 0xC7); }
QColor cyan() { return QColor(0x32, 0xAD, 0xE6); }
QColor blue() { return QColor(0x00, 0x7A, 0xFF); }
QColor indigo() { return QColor(0x58, 0x56, 0xD6); }
QColor purple() { return QColor(0xAF, 0x52, 0xDE); }
QColor gray() { return QColor(0x8E, 0x8E, 0x93); }
QColor black() { return QColor(0, 0, 0); }
QColor white() { return QColor(0xFF, 0xFF, 0xFF); }
QColor clear() { return QColor(0, 0, 0, 0); }
QColor applicationAccent()
{
    // The desktop's highlight colour; the application's own purple where no desktop is there to ask.
    // qGuiApp is set for any application object; the palette exists only in a graphical one.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        if (highlight.isValid())
            return highlight;
    }
    return QColor(0x8E, 0x5C, 0xF7);
}

QColor withOpacity(QColor color, double factor)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * factor));
    return color;
}

} // namespace NamedColor
