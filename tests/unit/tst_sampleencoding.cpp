/*
 * Tests encodeSamples, which writes float samples into a raw byte buffer as 16-bit integers,
 * 32-bit integers or 32-bit floats. The encoded helper gives it a vector of the target type as the
 * buffer, so the results compare as numbers. There are four checks: every 16-bit value survives a
 * round trip, a spread of 24-bit steps in 32 bits survives one, chosen values round and clamp as
 * expected, and floats pass through as given.
 */
#include "platform/audio/SampleEncoding.h"

#include <QTest>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The buffer holds exactly samples.size() values of Integer, so Integer must match the width of
// the chosen encoding or the writes overrun the buffer.
template<typename Integer>
std::vector<Integer> encoded(const std::vector<float> &samples, SampleEncoding encoding)
{
    std::vector<Integer> out(samples.size());
    encodeSamples(samples.data(), qsizetype(samples.size()), encoding, reinterpret_cast<char *>(out.data()));
    return out;
}

} // namespace

// Float samples become what the sound server is handed: integers the source held come back exactly,
// anything else is rounded and clamped.
class SampleEncodingTest : public QObject
{
    Q_OBJECT

private slots:
    void every16BitSampleComesBackExactly();
    void every24BitStepComesBackExactlyIn32Bits();
    void othersAreRoundedAndClamped_data();
    void othersAreRoundedAndClamped();
    void floatPassesUnchanged();
};

void SampleEncodingTest::every16BitSampleComesBackExactly()
{
    std::vector<std::int16_t> source;
    std::vector<float> decoded;
    // Covers all 65536 values. Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0,
    // the range the encoder must reverse exactly.
    for (int value = -32768; value <= 32767; ++value) {
        source.push_back(std::int16_t(value));
        decoded.push_back(float(value) * (1.0f / 32768.0f));
    }
    QVERIFY(encoded<std::int16_t>(decoded, SampleEncoding::Int16) == source);
}

// A 24-bit source reaches the decoder's float as 32-bit integers with their low byte clear.
void SampleEncodingTest::every24BitStepComesBackExactlyIn32Bits()
{
    std::vector<std::int32_t> source;
    std::vector<float> decoded;
    // Stepping by 97 through the 2^24 values gives about 172961 samples. Multiplying by 256 tops
    // out at 2^31 - 256, so it never overflows.
    for (std::int32_t value = -(1 << 23); value < (1 << 23); value += 97) {
        source.push_back(value * 256);
        // Scaling by 1/2^31 is the 32-bit counterpart of the 1/32768 used for 16 bits.
        decoded.push_back(float(value * 256) * (1.0f / 2147483648.0f));
    }
    QVERIFY(encoded<std::int32_t>(decoded, SampleEncoding::Int32) == source);
}

void SampleEncodingTest::othersAreRoundedAndClamped_data()
{
    QTest::addColumn<float>("sample");
    QTest::addColumn<int>("int16");
    // qint64 holds the 32-bit expectations, including -2147483648, so they can be written and
    // compared as plain literals.
    QTest::addColumn<qint64>("int32");
    // 1.0 times 32768 is one past the 16-bit maximum, so it clamps to 32767. The same holds for 32
    // bits.
    QTest::addRow("full scale up") << 1.0f << 32767 << qint64(2147483647);
    QTest::addRow("full scale down") << -1.0f << -32768 << qint64(-2147483648LL);
    QTest::addRow("past full scale") << 1.5f << 32767 << qint64(2147483647);
    QTest::addRow("below full scale") << -3.0f << -32768 << qint64(-2147483648LL);
    // 0.6/32768 scales to 0.6 for 16 bits, which rounds to 1. For 32 bits it scales to 0.6 × 65536
    // = 39321.6, which rounds to 39322.
    QTest::addRow("a little over half a step") << 0.6f / 32768.0f << 1 << qint64(39322);
    // -0.4 rounds to 0 for 16 bits. For 32 bits, -0.4 × 65536 = -26214.4 rounds to -26214.
    QTest::addRow("a little under half a step down") << -0.4f / 32768.0f << 0 << qint64(-26214);
    // 1.5 rounds to 2 for 16 bits. For 32 bits, 1.5 × 65536 = 98304 is exact.
    QTest::addRow("half volume of an odd sample") << 0.5f * 3.0f / 32768.0f << 2 << qint64(98304);
}

void SampleEncodingTest::othersAreRoundedAndClamped()
{
    QFETCH(float, sample);
    QFETCH(int, int16);
    QFETCH(qint64, int32);
    QCOMPARE(encoded<std::int16_t>({sample}, SampleEncoding::Int16).front(), std::int16_t(int16));
    QCOMPARE(qint64(encoded<std::int32_t>({sample}, SampleEncoding::Int32).front()), int32);
}

void SampleEncodingTest::floatPassesUnchanged()
{
    const std::vector<float> samples{0.0f, -0.25f, 0.123456789f, 1.25f};
    // 1.25 lies outside the range of -1 to 1 and still comes back as given, so the Float32
    // encoding does not clamp.
    QVERIFY(encoded<float>(samples, SampleEncoding::Float32) == samples);
}

QTEST_GUILESS_MAIN(SampleEncodingTest)
#include "tst_sampleencoding.moc"
