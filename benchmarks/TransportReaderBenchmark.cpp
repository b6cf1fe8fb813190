#include "engine/MusicalTimeline.h"
#include "engine/transport/TransportReader.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One block through the transport reader and the musical timeline, as a host supplies it: an
// exact transport, and one with Ardour's VST3 habits (bar start a bar ahead, positions on a
// 1/1920-quarter grid).
static void BM_TransportReaderPerBlock (benchmark::State& state)
{
    const auto rounded = state.range (0) != 0;
    TransportReader reader;
    reader.prepare (48000.0);
    MusicalTimeline timeline;
    timeline.prepare (48000.0);
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (true);
    position.setBpm (97.0);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    double ppq = 0.0;

    for (auto _ : state)
    {
        const auto reported = rounded ? std::round (ppq * 1920.0) / 1920.0 : ppq;
        position.setPpqPosition (reported);
        position.setPpqPositionOfLastBarStart (rounded ? 4.0 * (std::floor (reported / 3.0) + 1.0)
                                                       : 3.0 * std::floor (reported / 3.0));
        benchmark::DoNotOptimize (timeline.advance (reader.read (position), 64));
        ppq += 64.0 / 48000.0 * (97.0 / 60.0);
    }
}
BENCHMARK (BM_TransportReaderPerBlock)->Arg (0)->Arg (1)->ArgName ("ardour");
