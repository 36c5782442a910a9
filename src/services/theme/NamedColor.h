#pragma once

#include <QColor>

// The standard named colours the themes and the accent presets are built from, and the one way a
// colour is faded ("pink at opacity 0.4" multiplies the colour's own opacity by 0.4).
namespace NamedColor {

QColor pink();
QColor red();
QColor orange();
QColor yellow();
QColor green();
QColor mint();
QColor teal();
QColor cyan();
QColor blue();
QColor indigo();
QColor purple();
QColor gray();
QColor black();
QColor white();
QColor clear();
// The desktop's highlight colour, offered as the "系统" accent preset.
QColor applicationAccent();

QColor withOpacity(QColor color, double factor);

} // namespace NamedColor
