#pragma once

#include <QByteArray>

// A WAV file of 8 kHz mono 16-bit silence of the given length, for fixtures whose sound does not
// matter (imported libraries, folder imports).
QByteArray silentWav(int seconds);
