#pragma once

#include <cstddef>
#include <vector>

// Measures what a signal sounds like: power spectra by FFT (Hann window, averaged over
// half-overlapping segments), and levels in dB read from them.
class ToneAnalyzer
{
public:
    // segmentSize must be a power of two.
    ToneAnalyzer(double sampleRate, std::size_t segmentSize);

    // Average power per bin of the whole signal (bins 0 … segmentSize / 2).
    std::vector<double> powerSpectrum(const std::vector<double> &signal) const;

    // Level of a tone in dB: the strongest bin near its frequency.
    double toneLevelDb(const std::vector<double> &signal, double frequencyHz) const;

    // How much louder `processed` is than `reference` around a frequency, in dB: the ratio of
    // their powers summed over the twelfth of an octave centred on it (at least the nearest bin).
    double gainDb(const std::vector<double> &reference, const std::vector<double> &processed,
                  double frequencyHz) const;

    double binFrequency(std::size_t bin) const;

private:
    std::size_t nearestBin(double frequencyHz) const;
    double bandPower(const std::vector<double> &spectrum, double frequencyHz) const;

    double m_sampleRate;
    std::size_t m_segmentSize;
};
