/*
 * Builds the plug-in's full parameter list from a small table of families, each giving a name,
 * range, default and flags. It adds two plug-in-wide parameters, then each rhythm with its beats
 * and their bars, then the globals, and last a second pass over the beats for probability and
 * ratchet. Every addition goes through one lambda that appends the parameter and its ID together,
 * which keeps the two lists in the same order. The order of the calls fixes the parameter indices,
 * so a new call belongs after the last loop.
 */
#include "ParameterLayout.h"

#include "engine/ParameterIds.h"

namespace
{
    // One parameter family of the layout: display name (also the unit label), range, default
    // and flags. Instances of a family differ only by ID and default.
    struct Family
    {
        const char* name;
        // A step of 0 leaves the value continuous; a step of 1 rounds to whole steps from start,
        // so a 0 to 1 range holds just 0 or 1. The default is in the range's own units, not
        // normalised.
        float start, end, step, defaultValue;
        bool automatable, discrete, boolean;
    };

    // Not automatable: the processor raises this one itself to tell listeners that a state was
    // reloaded.
    constexpr Family loadSaveStateFamily       { "loadSaveState",         0.0f, 1.0f, 1.0f, 0.0f, false, true, true };
    // Shared by three levels: the whole plug-in, a row and a single beat.
    constexpr Family barsToRepeatOverFamily    { "barsToRepeatOver",      1.0f, 32.0f, 1.0f, 1.0f, true, true, false };
    constexpr Family rhythmOnOffFamily         { "RhythmOnOff",           0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    // Half beats are allowed: 4.5 is kept as it is, and RowTools rounds it up to 5 visible beats.
    constexpr Family numberOfBeatsFamily       { "selectedNumberOfBeats", 1.0f, 32.0f, 0.5f, 4.0f, true, false, false };
    constexpr Family midiNoteNumberFamily      { "midiNoteNumber",        1.0f, 127.0f, 1.0f, 36.0f, true, true, false };
    constexpr Family beatLengthFamily          { "beatLength",            0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr Family beatOnOffFamily           { "beatOnOff",             0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr Family barOnOffFamily            { "barOnOff",              0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr Family barVelocityFamily         { "barVelocity",           0.0f, 1.0f, 0.0f, 1.0f, true, false, false };
    constexpr Family swingFamily               { "userSetSwing",          -1.0f, 1.0f, 0.0f, 0.0f, true, false, false };
    constexpr Family beatLengthPerBeatFamily   { "userSetbeatLength",     0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr Family velocityFamily            { "velocity",              0.0f, 1.0f, 0.0f, 0.75f, true, false, false };
    constexpr Family probabilityFamily         { "probability",           0.0f, 1.0f, 0.0f, 1.0f,  true, false, false };
    constexpr Family ratchetFamily             { "ratchet",               1.0f, 8.0f, 1.0f, 1.0f,  true, true,  false };

    // The twelve global swing and humanisation parameters; their name is their ID.
    constexpr Family globalFamilies[] = {
        { "GlobalHumanisationScalingFactor",     0.0f, 1.0f, 0.0f, 0.01f, true, false, false },
        { "GlobalHumanisationPopThreshold",      0.0f, 1.0f, 0.0f, 0.4f,  true, false, false },
        { "GlobalHumanisationPopScalingFactor",  0.0f, 1.0f, 0.0f, 0.4f,  true, false, false },
        { "GlobalHumanisationEmphasiseOne",      0.0f, 1.0f, 1.0f, 1.0f,  true, true,  true },
        { "GlobalHumanisationemphasiseTheCount", 0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { "GlobalHumanisationfunctionSetting",   0.0f, 2.0f, 1.0f, 0.0f,  true, true,  false },
        { "GlobalPushPullSineSwing",             0.0f, 1.0f, 1.0f, 1.0f,  true, true,  true },
        { "GlobalPushPullphaseInvert",           0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { "GlobalPushPullmagnitude",             0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { "GlobalPushPullswingReset",            0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { "GlobalPushPullpwm",                   0.0f, 1.0f, 0.0f, 0.0f,  true, false, false },
        { "GlobalPushPullrateOfSwingInBars",     0.0f, 1.0f, 0.0f, 0.0f,  true, false, false },
    };
}

// IDs are appended to parameterIdList without clearing it, so it must arrive empty for its
// positions to match the parameter indices.
juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayout::create (std::list<juce::String>& parameterIdList)
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve (ParameterIds::numParameters);

    auto add = [&] (const juce::String& id, const Family& family, float defaultValue)
    {
        using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

        parameters.push_back (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 0 },
            family.name,
            juce::NormalisableRange<float> (family.start, family.end, family.step),
            defaultValue,
            Attributes().withLabel (family.name)
                        .withAutomatable (family.automatable)
                        .withDiscrete (family.discrete)
                        .withBoolean (family.boolean)));
        parameterIdList.push_back (id);
    };

    add (ParameterIds::loadSaveState, loadSaveStateFamily, loadSaveStateFamily.defaultValue);
    add (ParameterIds::globalBarsToRepeatOver, barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        add (ParameterIds::rhythmOnOff (r), rhythmOnOffFamily, rhythmOnOffFamily.defaultValue);
        add (ParameterIds::selectedNumberOfBeats (r), numberOfBeatsFamily, numberOfBeatsFamily.defaultValue);
        add (ParameterIds::rowBarsToRepeatOver (r), barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);
        // The one default that varies by instance, and the reason add takes it separately: row 0
        // gets 36, row 1 gets 37 and so on.
        add (ParameterIds::midiNoteNumber (r), midiNoteNumberFamily, 36.0f + static_cast<float> (r));
        add (ParameterIds::beatLength (r), beatLengthFamily, beatLengthFamily.defaultValue);

        // Beats and bars count from 1 in the IDs while rhythms count from 0. RowTools looks its
        // values up with the same numbering, so the two must change together.
        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            add (ParameterIds::beatOnOff (r, b), beatOnOffFamily, beatOnOffFamily.defaultValue);
            add (ParameterIds::beatBarsToRepeatOver (r, b), barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);

            // All bars of a beat come before its swing, length and velocity. Moving a line in here
            // shifts the indices that follow.
            for (int k = 1; k <= ParameterIds::numBars; ++k)
            {
                add (ParameterIds::barOnOff (r, b, k), barOnOffFamily, barOnOffFamily.defaultValue);
                add (ParameterIds::barVelocity (r, b, k), barVelocityFamily, barVelocityFamily.defaultValue);
            }

            add (ParameterIds::userSetSwing (r, b), swingFamily, swingFamily.defaultValue);
            add (ParameterIds::userSetBeatLength (r, b), beatLengthPerBeatFamily, beatLengthPerBeatFamily.defaultValue);
            add (ParameterIds::velocity (r, b), velocityFamily, velocityFamily.defaultValue);
        }
    }

    // The name doubles as the ID, so renaming an entry also changes the key its stored value is
    // found under.
    for (const auto& family : globalFamilies)
        add (family.name, family, family.defaultValue);

    // Appended after the original layout, so every earlier index, ID and stored state stays valid.
    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            // Adding this pair in the beat loop above instead would move the parameters behind it,
            // beginning with those of the next beat.
            add (ParameterIds::probability (r, b), probabilityFamily, probabilityFamily.defaultValue);
            add (ParameterIds::ratchet (r, b), ratchetFamily, ratchetFamily.defaultValue);
        }
    }

    // The layout moves the owning pointers out of the vector, which is left holding null pointers.
    return { parameters.begin(), parameters.end() };
}
