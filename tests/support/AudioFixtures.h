#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

// Audio files made at test time with ffmpeg: sine tones of a given pitch and length, in any
// container ffmpeg writes, kept in a temporary folder that goes with the object.
class AudioFixtures
{
public:
    AudioFixtures();

    // A stereo tone; extraArguments go to the encoder (e.g. {"-write_xing", "0"}). Empty on failure.
    QString tone(const QString &fileName, double frequency, double seconds, int sampleRate = 44100,
                 const QStringList &extraArguments = {});
    // Stereo tones one after the other, each secondsEach long.
    QString toneSequence(const QString &fileName, const QList<double> &frequencies, double secondsEach,
                         int sampleRate = 44100);
    // A file holding these bytes.
    QString file(const QString &fileName, const QByteArray &bytes);
    QString path(const QString &fileName) const { return m_directory.filePath(fileName); }
    // Whatever ffmpeg makes of these arguments, written to the file. Empty on failure.
    QString runFfmpeg(const QStringList &arguments, const QString &fileName);

private:

    QTemporaryDir m_directory;
};

// The pitch of a run of interleaved samples, from its zero crossings (first channel), in Hz.
double estimatePitch(const std::vector<float> &interleaved, int channelCount, int sampleRate);
// The median of the pitches of 50 ms windows: a recording with a few dropped fragments (a busy
// machine) still gives the pitch it carries.
double medianPitch(const std::vector<float> &interleaved, int channelCount, int sampleRate);
// Root mean square of the samples.
double rootMeanSquare(const std::vector<float> &samples);
