#pragma once

#include <QColor>

// The semantic system colours of the light and the dark appearance. Which appearance is current
// comes from SystemAppearance; these only answer for the one asked.
namespace SystemColor {

QColor systemBackground(bool dark);
QColor secondarySystemBackground(bool dark);
QColor label(bool dark);
QColor secondaryLabel(bool dark);

} // namespace SystemColor
