/*
 * Moves the instance's settings between a struct and attributes of a state's root element. Writing
 * leaves out defaults, and reading starts from defaults and overwrites only what proves valid, so
 * an omitted setting comes back as its default. Reading also deletes each of these attributes,
 * valid or not, so none stays on the root for whatever reads it next.
 */
#include "InstanceSettings.h"

#include "pattern/NumberText.h"

#include <cmath>
#include <optional>

const juce::Identifier InstanceSettings::clockTempoProperty { "clockTempo" };
const juce::Identifier InstanceSettings::clockMeterProperty { "clockMeter" };
const juce::Identifier InstanceSettings::editorZoomProperty { "editorZoom" };

void InstanceSettings::writeTo (juce::XmlElement& root) const
{
    // An exact comparison: a tempo even slightly off the default is written.
    if (clockBpm != FreeClock::defaultBpm)
        root.setAttribute (clockTempoProperty, clockBpm);

    if (clockMeter != TimeSignature())
        root.setAttribute (clockMeterProperty, juce::String (clockMeter.numerator) + "/" + juce::String (clockMeter.denominator));

    if (editorZoom != EditorZoom::defaultPercent)
        root.setAttribute (editorZoomProperty, editorZoom);
}

namespace
{
    // Whole decimal digits only, and not so many that they overflow an int.
    std::optional<int> readCount (const juce::String& text)
    {
        // Three digits cap the value at 999. A sign, space or decimal point is refused, so "-4"
        // and "4.0" both give nothing.
        if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
            return std::nullopt;

        return text.getIntValue();
    }
}

InstanceSettings InstanceSettings::takeFrom (juce::XmlElement& root)
{
    InstanceSettings settings;

    if (root.hasAttribute (clockTempoProperty))
    {
        const auto text = root.getStringAttribute (clockTempoProperty).trim();
        // An infinite or NaN result is dropped below rather than clamped, so the default tempo
        // stays.
        const auto number = NumberText::leading (text);

        // "abc" reads as 0: only text that starts like a number counts.
        if (text.containsOnly ("0123456789.eE+-") && text.containsAnyOf ("0123456789") && std::isfinite (number))
            settings.clockBpm = juce::jlimit (FreeClock::minBpm, FreeClock::maxBpm, number);

        root.removeAttribute (clockTempoProperty);
    }

    if (root.hasAttribute (clockMeterProperty))
    {
        const auto text = root.getStringAttribute (clockMeterProperty);
        const auto numerator = readCount (text.upToFirstOccurrenceOf ("/", false, false));
        // "7/8" gives 7 and 8; "7/8/4" leaves "8/4" here, which readCount refuses because of the
        // slash.
        const auto denominator = readCount (text.fromFirstOccurrenceOf ("/", false, false));

        if (text.containsChar ('/') && numerator && denominator && FreeClock::isValidMeter ({ *numerator, *denominator }))
            settings.clockMeter = { *numerator, *denominator };

        root.removeAttribute (clockMeterProperty);
    }

    if (root.hasAttribute (editorZoomProperty))
    {
        const auto percent = readCount (root.getStringAttribute (editorZoomProperty));

        if (percent && EditorZoom::isChoice (*percent))
            settings.editorZoom = *percent;

        root.removeAttribute (editorZoomProperty);
    }

    return settings;
}
