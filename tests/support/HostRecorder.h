#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

// Records what the host is told through the processor's listener interface: every gesture
// begin and end and every parameter change in order, and the notifications of state that is
// no parameter.
struct HostRecorder : juce::AudioProcessorListener
{
    struct Event
    {
        enum Kind { begin, change, end } kind;
        int index;
        float value;   // normalised; 0 for begin and end

        bool operator== (const Event& other) const { return kind == other.kind && index == other.index && value == other.value; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        ++parameterChanges;
        events.push_back ({ Event::change, index, value });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Event::begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Event::end, index, 0.0f }); }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    int stateChanges = 0;
    int parameterChanges = 0;
    std::vector<Event> events;
};

inline std::ostream& operator<< (std::ostream& os, const HostRecorder::Event& e)
{
    const char* kinds[] = { "begin", "change", "end" };
    return os << kinds[e.kind] << " " << e.index << " " << e.value;
}

// The events one edit of parameter `index` to `normalised` must give: one gesture around one
// change.
inline std::vector<HostRecorder::Event> oneGesture (int index, float normalised)
{
    return { { HostRecorder::Event::begin, index, 0.0f },
             { HostRecorder::Event::change, index, normalised },
             { HostRecorder::Event::end, index, 0.0f } };
}
