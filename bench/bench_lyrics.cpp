// Parsing LRC lyrics: a realistic file (metadata header, timed Chinese and Latin lines, some
// repeated-line tags) of a growing number of lines. The time per line must stay flat.
#include "models/LyricLine.h"

#include <benchmark/benchmark.h>

namespace {

QString tag(qint64 centiseconds)
{
    return QStringLiteral("[%1:%2.%3]")
        .arg(centiseconds / 6000, 2, 10, QChar(u'0'))
        .arg(centiseconds / 100 % 60, 2, 10, QChar(u'0'))
        .arg(centiseconds % 100, 2, 10, QChar(u'0'));
}

QString lrcFile(qint64 lineCount)
{
    QString text = QStringLiteral("\uFEFF[ti:晴天]\r\n[ar:周杰伦]\r\n[al:叶惠美]\r\n[by:lyrabox]\r\n[offset:0]\r\n");
    for (qint64 i = 0; i < lineCount; ++i) {
        // Minutes wrap at 100, as two minute digits do; the order does not matter to the parser.
        const qint64 time = (i * 137) % 600'000;
        if (i % 10 == 0)
            text += tag(time) + tag(time + 2000) + QStringLiteral("  刮风这天 我试过握着你手\r\n");
        else if (i % 2 == 0)
            text += tag(time) + QStringLiteral("故事的小黄花 从出生那年就飘着 %1\r\n").arg(i);
        else
            text += tag(time) + QStringLiteral(" The rain keeps falling down, line %1 \r\n").arg(i);
    }
    return text;
}

void parseLrc(benchmark::State &state)
{
    const QString text = lrcFile(state.range(0));
    qsizetype lines = 0;
    for (auto _ : state) {
        const QList<LyricLine> parsed = LyricLine::parse(text);
        lines = parsed.size();
        benchmark::DoNotOptimize(parsed.constData());
    }
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(text.size() * 2);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void parsePlainText(benchmark::State &state)
{
    QString text;
    for (qint64 i = 0; i < state.range(0); ++i)
        text += QStringLiteral("故事的小黄花 从出生那年就飘着 %1\n").arg(i);
    for (auto _ : state) {
        const QList<LyricLine> parsed = LyricLine::parse(text);
        benchmark::DoNotOptimize(parsed.constData());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(parseLrc)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(parsePlainText)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
