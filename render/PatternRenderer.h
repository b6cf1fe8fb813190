#pragma once

#include "engine/SequencerModule.h"
#include "pattern/PatternValues.h"
#include "render/RenderedPattern.h"

#include <memory>

// Plays a pattern offline through the engine alone (its rows, their scheduler and the musical
// timeline), block by block under the transport of a host playing from bar 1, and collects the
// notes as a RenderedPattern. The engine is the one the plug-in plays, bound to the pattern's
// values as the plug-in's engine is bound to its live values: the render is exactly what a host
// playing from bar 1 would receive from the plug-in holding the same values and seed.
//
// Runs on the thread that calls it; nothing here touches a running plug-in.
class PatternRenderer
{
public:
    explicit PatternRenderer (const PatternValues& pattern = {});

    // The values the renders play (the engine reads them as it plays); changes apply to the
    // next render.
    PatternValues& getPattern() noexcept { return pattern; }

    // The most bars any sounding beat cycles over (at least 1): beats that are on, within
    // their row's beats per bar, in rows that are on.
    int longestBeatCycle() const;

    // Plays settings.bars bars from the first bar with the pattern's seed (settings must have
    // no problem, see RenderSettings::findProblem). Renders may be repeated: each starts from
    // bar 1 with nothing sounding.
    RenderedPattern render (const RenderSettings& settings);

    // The editor's "export midi": renders the pattern for its longest beat cycle at the tempo
    // and time signature given (those of the plug-in's last block; 120 BPM in 4/4 when they
    // cannot be rendered) and writes it to the target file.
    static juce::Result exportMidi (const PatternValues& pattern, double bpm, int numerator, int denominator,
                                    const juce::File& target);

private:
    PatternValues pattern;
    std::unique_ptr<SequencerModule> engine;   // bound to the pattern once

    JUCE_DECLARE_NON_COPYABLE (PatternRenderer)
};
