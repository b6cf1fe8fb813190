#pragma once

#include "pattern/LiveValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The parameters of one plug-in instance by their position in host order (the positions of
// ParameterTable): each one's framework parameter, through which the host hears of a change,
// and its live value, which the engine plays and the state saves. Built once with the
// instance's parameter state; the state, the edit history, the editor side and the tests
// read the parameters through it, and the engine binds its live values through it by
// position.
class InstanceParameters : public LiveValues
{
public:
    // The parameters of the state's processor, which holds exactly the layout of
    // ParameterLayout::create, in the table's order.
    explicit InstanceParameters (juce::AudioProcessorValueTreeState& state);

    int size() const noexcept { return static_cast<int> (parameters.size()); }

    // The position of the parameter with this ID (case-sensitive), or -1 for none.
    static int positionOf (const juce::String& id);

    juce::RangedAudioParameter& parameterAt (int position) const noexcept { return *parameters[(size_t) position].parameter; }
    std::atomic<float>& liveValueAt (int position) const noexcept { return *parameters[(size_t) position].liveValue; }

    std::atomic<float>& at (int position) const override { return liveValueAt (position); }

    // Every parameter in host order.
    struct Parameter
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* liveValue;

        const juce::String& id() const noexcept { return parameter->paramID; }
    };

    auto begin() const noexcept { return parameters.cbegin(); }
    auto end() const noexcept { return parameters.cend(); }

private:
    std::vector<Parameter> parameters;
};
