#pragma once

#include <QString>

// Where tests find files that are not in their executable: the checkout (QML sources, the component
// gallery) and the test build folder (the audio fixtures and screenshots the build and tests make).
// Only TestPaths.cpp is compiled with the two folders, so every other test source compiles to the
// same object in any checkout, and a compiler cache shared between checkouts serves it.
namespace TestPaths {
// A path below the checkout's root, such as "src/qml".
QString source(const QString &relative);
// A path below the test build folder, such as "fixtures/audio/tagged.mp3".
QString build(const QString &relative);
} // namespace TestPaths
