#pragma once

#include "state/InstanceParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

// What the editor side (editing/) reads and changes of the plug-in's state; the
// processor implements it. Message thread, unless a method says otherwise.
class EditableState
{
public:
    virtual ~EditableState() = default;

    // The parameters: the parameter state (each by ID with its live value), and every
    // parameter with its live value by position in host order.
    virtual std::shared_ptr<juce::AudioProcessorValueTreeState> getParameterTree() const = 0;
    virtual const InstanceParameters& getInstanceParameters() const = 0;

    // The preset name and the seed of the probability draws, neither of them a parameter.
    // Changing them leaves the parameters as they are, saves the new ones with the state from
    // then on and tells the host that the state changed. getPresetName: any thread.
    virtual juce::String getPresetName() const = 0;
    virtual std::uint32_t getSeed() const = 0;
    virtual void setPresetNameAndSeed (const juce::String& presetName, std::uint32_t seed) = 0;
    virtual void rollNewSeed() = 0;

    // Replaces the whole state by stored XML whose root is "state" (in any letter case), or by
    // a new pattern's, and raises the state-reloaded signal; anything else leaves the state
    // unchanged. Return whether the state was replaced.
    virtual bool restoreState (const juce::XmlElement& xml) = 0;
    virtual bool restoreDefaultState() = 0;

    // A copy of the state as it would be saved now (the live values, the name and the seed).
    virtual juce::ValueTree copyStateWithLiveValues() const = 0;

    // How many states the host has restored so far, counted before each replaces the state.
    // Any thread.
    virtual juce::uint32 getNumHostRestores() const noexcept = 0;

    // The editor's zoom in percent, an instance setting saved with the host state (see
    // EditorZoom); setting it tells the host that the state changed.
    virtual int getEditorZoom() const = 0;
    virtual void setEditorZoom (int percent) = 0;
};
