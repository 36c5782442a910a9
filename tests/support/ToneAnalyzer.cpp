/*
 * Estimates spectra by averaging: powerSpectrum cuts a signal into Hann-windowed segments that
 * overlap by half, transforms each with an in-place radix-2 FFT and averages the squared
 * magnitudes per bin. toneLevelDb reads the largest bin within three of a frequency's nearest bin;
 * gainDb compares band sums of two spectra. nearestBin and binFrequency convert between hertz and
 * bin index at a resolution of sampleRate / segmentSize.
 */
#include "support/ToneAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Iterative Cooley–Tukey transform done in place; the size must be a power of two.
void fft(std::vector<std::complex<double>> &data)
{
    const std::size_t n = data.size();
    // Bit-reversal permutation: j holds i's bits reversed and is incremented by carrying from the
    // top bit; swapping only when i < j moves each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Butterflies over spans 2, 4, … n; the twiddle w advances by e^(−2πi/length) for each k.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= unit;
            }
        }
    }
}

} // namespace

ToneAnalyzer::ToneAnalyzer(double sampleRate, std::size_t segmentSize)
    : m_sampleRate(sampleRate)
    , m_segmentSize(segmentSize)
{
}

std::vector<double> ToneAnalyzer::powerSpectrum(const std::vector<double> &signal) const
{
    // Keeps only bins 0 … segmentSize/2, because the input is real and the upper half mirrors
    // them.
    std::vector<double> power(m_segmentSize / 2 + 1, 0.0);
    std::vector<std::complex<double>> segment(m_segmentSize);
    std::size_t segments = 0;
    // Hops half a segment; a tail shorter than a segment is dropped. With a segment of 4096 and
    // 10000 samples, segments start at 0, 2048 and 4096 (3 in all). A signal shorter than one
    // segment leaves every bin at 0.
    for (std::size_t start = 0; start + m_segmentSize <= signal.size(); start += m_segmentSize / 2) {
        for (std::size_t i = 0; i < m_segmentSize; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i)
                                                     / static_cast<double>(m_segmentSize));
            segment[i] = signal[start + i] * hann;
        }
        fft(segment);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(segment[k]);
        ++segments;
    }
    for (double &p : power)
        p /= static_cast<double>(std::max<std::size_t>(segments, 1));
    return power;
}

double ToneAnalyzer::toneLevelDb(const std::vector<double> &signal, double frequencyHz) const
{
    const std::vector<double> spectrum = powerSpectrum(signal);
    const std::size_t centre = nearestBin(frequencyHz);
    double peak = 0;
    // Searches ±3 bins around the nearest bin, clamped to the spectrum's ends, so a tone between
    // bins or spread by the window is still caught.
    for (std::size_t k = centre > 3 ? centre - 3 : 0; k <= std::min(centre + 3, spectrum.size() - 1); ++k)
        peak = std::max(peak, spectrum[k]);
    // The power is windowed and not normalised, so this dB figure is on the analyzer's own scale.
    return 10.0 * std::log10(peak);
}

double ToneAnalyzer::gainDb(const std::vector<double> &reference, const std::vector<double> &processed,
                                double frequencyHz) const
{
    // Both spectra are summed over the same band, so window and scaling cancel in the ratio.
    return 10.0 * std::log10(bandPower(powerSpectrum(processed), frequencyHz)
                             / bandPower(powerSpectrum(reference), frequencyHz));
}

double ToneAnalyzer::binFrequency(std::size_t bin) const
{
    // For example, at 48000 Hz with segment 4096, bin 1 is 11.72 Hz.
    return static_cast<double>(bin) * m_sampleRate / static_cast<double>(m_segmentSize);
}

std::size_t ToneAnalyzer::nearestBin(double frequencyHz) const
{
    // Rounds to the nearest bin: 1000 Hz at 48000/4096 gives 85.33, which becomes bin 85.
    return static_cast<std::size_t>(std::lround(frequencyHz * static_cast<double>(m_segmentSize) / m_sampleRate));
}

double ToneAnalyzer::bandPower(const std::vector<double> &spectrum, double frequencyHz) const
{
    // 2^(1/24) is a twenty-fourth of an octave on each side, a twelfth of an octave in all.
    const double factor = std::pow(2.0, 1.0 / 24.0);
    // Bin 0 (DC) is never included; the top edge is clamped to the last bin.
    std::size_t low = std::max<std::size_t>(1, nearestBin(frequencyHz / factor));
    std::size_t high = std::min(spectrum.size() - 1, nearestBin(frequencyHz * factor));
    // Both edges can round to one bin, so widening to the nearest bin keeps at least one bin. At
    // 1000 Hz with 48000/4096, the edges 971.5 Hz and 1029.3 Hz give bins 83 … 88.
    low = std::min(low, nearestBin(frequencyHz));
    high = std::max(high, nearestBin(frequencyHz));
    double sum = 0;
    for (std::size_t k = low; k <= high; ++k)
        sum += spectrum[k];
    return sum;
}
