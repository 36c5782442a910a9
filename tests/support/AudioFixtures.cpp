/*
 * Makes test audio by running ffmpeg into the object's temporary folder, and measures decoded
 * audio. tone and toneSequence build arguments that use ffmpeg's lavfi sine source and pass them
 * to runFfmpeg. runFfmpeg writes the output at a path in the folder and returns that path, or an
 * empty string when the run fails or takes longer than 60 seconds. decodeAll reads a file through
 * AudioDecoder into one interleaved vector, which estimatePitch, medianPitch and rootMeanSquare
 * then measure.
 */
#include "support/AudioFixtures.h"

#include "platform/audio/AudioBlock.h"
#include "platform/audio/AudioDecoder.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>

AudioFixtures::AudioFixtures() = default;

QString AudioFixtures::tone(const QString &fileName, double frequency, double seconds, int sampleRate,
                            const QStringList &extraArguments)
{
    // The sine source gives one channel and "-ac 2" makes it stereo; runFfmpeg puts the output
    // path last, so extraArguments land after these as output options.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3")
                              .arg(frequency)
                              .arg(seconds)
                              .arg(sampleRate),
                          QStringLiteral("-ac"), QStringLiteral("2")};
    return runFfmpeg(arguments + extraArguments, fileName);
}

QString AudioFixtures::toneSequence(const QString &fileName, const QList<double> &frequencies, double secondsEach,
                                    int sampleRate)
{
    QStringList arguments;
    QString inputs;
    for (qsizetype i = 0; i < frequencies.size(); ++i) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3")
                         .arg(frequencies[i])
                         .arg(secondsEach)
                         .arg(sampleRate);
        // Each input is named by its index, so for frequencies {440, 880} the filter reads
        // "[0:a][1:a]concat=n=2:v=0:a=1" and joins the two tones end to end in that order.
        inputs += QStringLiteral("[%1:a]").arg(i);
    }
    arguments << QStringLiteral("-filter_complex")
              << QStringLiteral("%1concat=n=%2:v=0:a=1").arg(inputs).arg(frequencies.size()) << QStringLiteral("-ac")
              << QStringLiteral("2");
    return runFfmpeg(arguments, fileName);
}

QString AudioFixtures::runFfmpeg(const QStringList &arguments, const QString &fileName)
{
    const QString target = m_directory.filePath(fileName);
    QProcess ffmpeg;
    // "-y" overwrites a file already at the target, and "-v error" keeps ffmpeg's output to errors
    // only.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments
                     + QStringList{target});
    // waitForFinished is false when the program cannot start or runs past 60 seconds; either case,
    // or a nonzero exit code, gives an empty string.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return target;
}

QString AudioFixtures::file(const QString &fileName, const QByteArray &bytes)
{
    QFile out(m_directory.filePath(fileName));
    // A short write counts as a failure, just as a failed open does.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return out.fileName();
}


double estimatePitch(const std::vector<float> &interleaved, int channelCount, int sampleRate)
{
    const size_t frames = interleaved.size() / size_t(channelCount);
    if (frames < 2)
        return 0.0;
    // Hysteresis keeps the coding noise of lossy formats around zero from counting twice. The pitch
    // is the number of whole periods between the first and the last upward crossing.
    const float threshold = 0.25f * float(rootMeanSquare(interleaved));
    int crossings = 0;
    size_t first = 0;
    size_t last = 0;
    bool high = false;
    for (size_t i = 0; i < frames; ++i) {
        const float sample = interleaved[i * size_t(channelCount)];
        if (!high && sample > threshold) {
            high = true;
            if (crossings++ == 0)
                first = i;
            last = i;
        } else if (high && sample < -threshold) {
            high = false;
        }
    }
    // A 441 Hz tone at 44100 Hz crosses every 100 frames, so 11 crossings from frame 0 to frame
    // 1000 give 10 × 44100 / 1000 = 441.
    return crossings > 1 ? double(crossings - 1) * sampleRate / double(last - first) : 0.0;
}

double medianPitch(const std::vector<float> &interleaved, int channelCount, int sampleRate)
{
    // The window is a twentieth of a second of frames, 2205 frames or 4410 values for stereo at
    // 44100 Hz; a shorter tail after the last whole window is not measured.
    const size_t window = size_t(sampleRate / 20) * size_t(channelCount);
    std::vector<double> pitches;
    for (size_t start = 0; start + window <= interleaved.size(); start += window) {
        const std::vector<float> part(interleaved.begin() + qsizetype(start), interleaved.begin() + qsizetype(start + window));
        pitches.push_back(estimatePitch(part, channelCount, sampleRate));
    }
    if (pitches.empty())
        return 0.0;
    // With an even number of windows this takes the upper of the two middle pitches rather than
    // their mean.
    std::nth_element(pitches.begin(), pitches.begin() + qsizetype(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

double rootMeanSquare(const std::vector<float> &samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float sample : samples)
        sum += double(sample) * double(sample);
    // The mean covers every value of every channel alike.
    return std::sqrt(sum / double(samples.size()));
}

std::vector<float> decodeAll(const QString &path)
{
    std::vector<float> samples;
    // An empty vector means the file could not be opened; the loop ends at the first result other
    // than a block, keeping what was read.
    auto decoder = AudioDecoder::openFile(path, nullptr);
    if (!decoder)
        return samples;
    AudioBlock block;
    while (decoder->read(block) == AudioDecoder::ReadResult::Block)
        samples.insert(samples.end(), block.samples.begin(), block.samples.end());
    return samples;
}
