#pragma once

#include "platform/audio/AudioFormat.h"

#include <QtGlobal>

// The one place where float samples become what an output hands the device.

// Writes count samples into out in the encoding, native byte order. A sample that came from a
// 16-bit integer (scaled by 2^-15, as the decoder does) comes back as that integer exactly. One
// from a 32-bit integer (scaled by 2^-31) comes back exactly only when a float could hold it, with
// at most 24 significant bits (24-bit audio carried in 32 bits); the lower bits of a wider one
// were lost when the decoder made it a float. Any other sample (a changed volume, a processed
// one) is rounded to the nearest step and clamped to the range.
void encodeSamples(const float *samples, qsizetype count, SampleEncoding encoding, char *out);
