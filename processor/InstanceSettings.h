#pragma once

#include "EditorZoom.h"
#include "engine/transport/FreeClock.h"

#include <juce_core/juce_core.h>

// What a host state carries besides the pattern: the free clock's tempo and time signature
// (the standalone app's transport) and the editor's zoom. They are properties of the state's root element, written
// only where they differ from the defaults, so a state that lacks them (every state saved
// before they existed) restores the defaults. Presets, "new beat" and the factory patterns
// never carry them: they are the instance's, not the pattern's.
struct InstanceSettings
{
    static const juce::Identifier clockTempoProperty;   // beats per minute, as a number
    static const juce::Identifier clockMeterProperty;   // "numerator/denominator"
    static const juce::Identifier editorZoomProperty;   // percent, one of EditorZoom::choices

    double clockBpm = FreeClock::defaultBpm;
    TimeSignature clockMeter;
    int editorZoom = EditorZoom::defaultPercent;

    // Adds the settings that differ from the defaults to a state's root element.
    void writeTo (juce::XmlElement& root) const;

    // Reads the settings from a stored state's root element and removes their properties.
    // A missing property gives the default; a tempo out of range is clamped into it; a tempo
    // that is not a number, a meter that is not a valid one or a zoom that is not one of the
    // choices gives the default.
    static InstanceSettings takeFrom (juce::XmlElement& root);
};
