#pragma once

#include "engine/PlayheadState.h"
#include "engine/SequencerModule.h"
#include "EditableState.h"
#include "state/StateTree.h"
#include "engine/transport/TransportReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in's audio side: a MIDI effect that owns the parameters, the sequencer, the
// transport of the current block, the host state with the preset name and the seed, and the
// instance settings. It has no editor of its own: the plug-in that hosts load (OstinalPlugin)
// adds the editor side, which reaches this state through EditableState.
class OstinalAudioProcessor : public juce::AudioProcessor,
                              public EditableState
{
public:
    OstinalAudioProcessor();
    ~OstinalAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    // A state restored by the host starts a history of its own: the editor's undo steps of
    // the pattern it replaced are forgotten (see getNumHostRestores).
    void setStateInformation (const void* data, int sizeInBytes) override;

    // How many states the host has restored so far. Counted before a restored state replaces
    // the old one, so that from then on the edit history finds, in whichever message-thread
    // step touches it first (an undo already queued included), that its steps belong to a
    // replaced pattern. Any thread.
    juce::uint32 getNumHostRestores() const noexcept override { return hostRestores.load(); }

    // Replaces the whole state from stored XML whose root is "state" (in any letter case) and
    // raises the state-reloaded signal; anything else leaves the state unchanged. Returns
    // whether the state was replaced. Runs on the message thread or a host thread.
    bool restoreState (const juce::XmlElement& xml) override;

    // The seed of the probability draws, stored with the state. setSeed changes the seed the
    // engine draws with and the state saves, and tells the host that its state changed;
    // rollNewSeed picks a new one at random. Neither replaces the state, so neither raises
    // the state-reloaded signal. Message thread.
    std::uint32_t getSeed() const noexcept override { return sequencer.getSeed(); }
    void setSeed (std::uint32_t seed);
    void rollNewSeed() override;

    // Sets the preset name and the seed the state carries from now on (the seed no higher
    // than PatternSeed::maxSeed), and tells the host that its state changed (neither is a
    // parameter, so no parameter change tells it). The parameters are left as they are.
    // Message thread.
    void setPresetNameAndSeed (const juce::String& presetName, std::uint32_t seed) override;

    // Replaces the whole state by a new pattern's, as restoreState does.
    bool restoreDefaultState() override;

    // A copy of the state as it would be saved now (the live values, the name and the seed).
    juce::ValueTree copyStateWithLiveValues() const override;

    // The pattern as it plays now: every live value and the seed, without the parameter
    // objects (for offline renders). Any thread: the values are read through their atomics.
    PatternValues snapshotPattern() const;

    std::shared_ptr<juce::AudioProcessorValueTreeState> getParameterTree() const override { return parameterTree; }
    const InstanceParameters& getInstanceParameters() const noexcept override { return instanceParameters; }
    SequencerModule& getSequencer() noexcept { return sequencer; }
    // The last processed block as the engine's timeline placed it (tempo, time signature,
    // position, whether it played).
    const BlockTime& getBlockTime() const noexcept { return sequencer.getBlockTime(); }

    // The clock played by without a host play head (the standalone app's transport). Its
    // tempo and time signature are saved with the host state.
    FreeClock& getFreeClock() noexcept { return transportReader.getFreeClock(); }

    // The editor's zoom in percent (one of EditorZoom::choices), saved with the host state; a
    // state without one opens at 100 %. Until a state or the editor side sets it, the zoom
    // last chosen in any instance (EditorZoom::readRemembered). getEditorZoom only reads.
    // keepRememberedEditorZoom fixes an instance that has no zoom yet at the remembered one,
    // so that it follows no later choice made in another instance: the editor does it when it
    // opens, and saving the state does it. setEditorZoom tells the host that the state
    // changed; an open editor follows within its next refresh. Message thread (getEditorZoom
    // and keepRememberedEditorZoom also on a host's thread saving the state).
    int getEditorZoom() const override;
    void keepRememberedEditorZoom();
    void setEditorZoom (int percent) override;

    // Where playback is, for the editor (written by the audio thread after every block).
    const PlayheadState& getPlayhead() const noexcept { return sequencer.getPlayhead(); }

    // How many times the whole state has been replaced (a restore, "new beat", "load beat", a
    // factory pattern, "save as..."): counted each time the state-reloaded signal is raised,
    // after the new state is in place. The editor's timer compares it with the count it last
    // saw, as it reads the playhead. Any thread.
    juce::uint32 getNumStateReplacements() const noexcept { return stateReplacements.load(); }

    // Tempo and time signature of the last processed block, safe to read from any thread
    // (120 BPM in 4/4 before the first block).
    struct Meter
    {
        double bpm;
        int numerator, denominator;
    };
    Meter getLastMeter() const noexcept { return { lastBpm.load(), lastNumerator.load(), lastDenominator.load() }; }
    juce::int64 getFallbackSampleCounter() const noexcept { return transportReader.getFreeClock().getSamples(); }

    // The preset name: the first property name of the name child of the state last restored
    // ("untitled" when new). Any thread.
    juce::String getPresetName() const override;

private:
    void publishMeter (const BlockTime& block) noexcept;

    // Puts a restored tree in place of the state and raises the state-reloaded signal.
    void replaceState (const StateTree::Restored& restored);
    void raiseStateReloadedSignal();

    // The state of a new instance, as "new beat" restores it.
    const juce::ValueTree& defaultState() const;

    std::shared_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    InstanceParameters instanceParameters { *parameterTree };
    SequencerModule sequencer;
    TransportReader transportReader;
    std::atomic<double> lastBpm { 120.0 };
    std::atomic<int> lastNumerator { 4 }, lastDenominator { 4 };
    std::atomic<int> editorZoom { 0 };   // 0: none set yet
    std::atomic<juce::uint32> hostRestores { 0 };
    std::atomic<juce::uint32> stateReplacements { 0 };
    StateTree stateTree { *parameterTree, instanceParameters };
    // The preset name and the seed, and whether setPresetNameAndSeed changed them after the
    // shared tree was last replaced (saved copies then carry them in place of the tree's own).
    juce::CriticalSection presetNameLock;
    juce::String presetName { StateTree::untitled };
    bool identityChangedSinceRestore = false;

    // Tells the host, on the message thread, that state which is no parameter changed.
    struct HostNotifier : juce::AsyncUpdater
    {
        explicit HostNotifier (OstinalAudioProcessor& p) : processor (p) {}
        void handleAsyncUpdate() override;
        OstinalAudioProcessor& processor;
    };
    HostNotifier hostNotifier { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinalAudioProcessor)
};
