/*
 * Builds in memory a 44-byte RIFF/WAVE header for 8 kHz mono 16-bit PCM, followed by zeroed sample
 * data.
 */
#include "support/SilentWav.h"

#include <QtEndian>

QByteArray silentWav(int seconds)
{
    // 8000 samples a second at 2 bytes each gives 16000 bytes a second, so 3 seconds gives 48000
    // bytes.
    const quint32 dataSize = quint32(seconds) * 16000;
    QByteArray bytes("RIFF");
    const auto append32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto append16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    append32(36 + dataSize);
    bytes.append("WAVEfmt ");
    append32(16);
    // Format 1 is PCM, then 1 channel.
    append16(1);
    append16(1);
    append32(8000);
    append32(16000);
    append16(2);
    append16(16);
    bytes.append("data");
    append32(dataSize);
    bytes.append(QByteArray(dataSize, '\0'));
    return bytes;
}
