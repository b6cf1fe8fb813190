#pragma once

#include "pattern/PatternSize.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every value of a pattern that decides which notes play, in plain numbers.
struct ReferencePattern
{
    struct Beat
    {
        bool on = true;
        float velocity = 0.75f;
        float swing = 0.0f;            // -1 to 1
        float probability = 1.0f;
        int ratchet = 1;               // 1 to 8
        int barsToRepeatOver = 1;      // 1 to 32
        float length = 0.4f;           // its own length, of a step, 0 to 1 (played where the row takes its beats' own)
        int condition = 0;             // 0 always, 1 fill, 2 not fill, 3 first, 4 not first, 5 previous,
                                       // 6 not previous, 7 neighbour, 8 not neighbour
        std::array<bool, PatternSize::numBars> barOn;
        std::array<float, PatternSize::numBars> barVelocity;

        Beat() { barOn.fill (true); barVelocity.fill (1.0f); }
    };

    struct Row
    {
        bool on = true;
        float beatsPerBar = 4.0f;      // 1 to 32 in halves
        float length = 0.4f;           // of a step, 0 to 1
        bool ownLengths = false;       // each beat takes its own length
        int note = 36;
        int channel = 1;
        std::array<Beat, PatternSize::numBeats> beats;

        int numBeatsPlayed() const;    // ceil (beatsPerBar)
    };

    // The humanise switch and its velocity controls, as stored (the push-pull wave stays off:
    // its depth at 0).
    struct Humanise
    {
        bool on = false;
        float scalingFactor = 0.01f;      // spread of 40 x sqrt (s) velocity steps
        int functionSetting = 0;          // 0 uniform, 1 triangular, 2 drifting
        float popThreshold = 0.4f;        // pops on 20 x t % of the notes
        float popScalingFactor = 0.4f;    // + 24 x p
        bool emphasiseOne = true;         // + 10 on beat 1
        bool emphasiseTheCount = false;   // + 6 on beats that start on a count
    };

    std::array<Row, PatternSize::numRows> rows;
    std::uint32_t seed = 0;
    Humanise humanise;
    bool fill = false;                 // the fill switch, on throughout

    // Only the first row on, playing its defaults: four beats of note 36.
    static ReferencePattern oneRow();

    std::string describe() const;
};

// A pattern edited while it plays: each version holds from its sample on (the first from the
// start), as a host's edits reach the plug-in at the first sample of a block.
class EditedPattern
{
public:
    EditedPattern (ReferencePattern first);   // not explicit: a pattern never edited is one

    void edit (std::int64_t sample, ReferencePattern version);   // samples in order

    const ReferencePattern& first() const { return versions.front().second; }
    const ReferencePattern& at (std::int64_t sample) const;

    // The samples the edits take effect at, in order.
    std::vector<std::int64_t> editSamples() const;

    std::string describe() const;

private:
    std::vector<std::pair<std::int64_t, ReferencePattern>> versions;
};
