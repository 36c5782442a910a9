#pragma once

#include "platform/audio/AudioFormat.h"

#include <QtGlobal>

// The one place where float samples become what an output hands the device.

// Writes count samples into out in the encoding, native byte order. A sample that came from an
// integer of the encoding's width (scaled by 2^-15 or 2^-31, as the decoder does) comes back as
// that integer exactly; any other (a changed volume, a processed sample) is rounded to the nearest
// step and clamped to the range.
void encodeSamples(const float *samples, qsizetype count, SampleEncoding encoding, char *out);
