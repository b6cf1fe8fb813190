#include "PluginProcessor.h"

#include "EditorZoom.h"
#include "InstanceSettings.h"
#include "ParameterLayout.h"
#include "state/StateBlock.h"
#include "state/StateTree.h"
#include "pattern/ParameterIds.h"

#include <cmath>

OstinalAudioProcessor::OstinalAudioProcessor()
    : juce::AudioProcessor (BusesProperties()),
      // No undo manager: the editor's undo history is the EditHistory, which holds only the
      // editor's edits (an undo manager here would record every parameter flush, host
      // automation included).
      parameterTree (std::make_shared<juce::AudioProcessorValueTreeState> (*this, nullptr,
                                                                          juce::Identifier ("state"),
                                                                          ParameterLayout::create()))
{
    // The name child goes straight into the tree the parameter state has just built: replacing
    // the whole state would connect every parameter to its child a second time.
    parameterTree->state.addChild (StateTree::makeNameChild (StateTree::untitled), 0, nullptr);

    sequencer.bind (instanceParameters);
    defaultState();   // the first instance, fresh here, gives the copy every instance restores
}

const juce::ValueTree& OstinalAudioProcessor::defaultState() const
{
    // Every instance starts from the same state (the same layout, untitled, the default
    // seed), so one copy serves the process rather than one kept by each instance: the first
    // instance's, taken at the end of its construction. Never changed after it is made.
    static const juce::ValueTree shared = parameterTree->copyState();
    return shared;
}

OstinalAudioProcessor::~OstinalAudioProcessor() = default;

const juce::String OstinalAudioProcessor::getProgramName (int)
{
    // Hosts and validators reject an unnamed program: name it after the preset.
    const auto name = getPresetName();
    return name.isNotEmpty() ? name : juce::String ("untitled");
}

juce::String OstinalAudioProcessor::getPresetName() const
{
    const juce::ScopedLock lock (presetNameLock);
    return presetName;
}

void OstinalAudioProcessor::HostNotifier::handleAsyncUpdate()
{
    processor.updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void OstinalAudioProcessor::prepareToPlay (double newSampleRate, int newSamplesPerBlock)
{
    transportReader.prepare (newSampleRate);
    setRateAndBufferSizeDetails (newSampleRate, newSamplesPerBlock);
    sequencer.prepare (newSampleRate, newSamplesPerBlock);
}

void OstinalAudioProcessor::releaseResources()
{
}

void OstinalAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // The standalone app's audio player installs a play head of its own that only counts
    // samples and never plays; the app has no host transport, so it plays by the free clock.
    auto* hostPlayHead = wrapperType == wrapperType_Standalone ? nullptr : getPlayHead();

    const auto numSamples = buffer.getNumSamples();
    sequencer.playBlock (transportReader.read (hostPlayHead, numSamples), numSamples, midiMessages);
    publishMeter (sequencer.getBlockTime());
}

void OstinalAudioProcessor::publishMeter (const BlockTime& block) noexcept
{
    lastBpm.store (block.bpm);
    lastNumerator.store (block.timeSignature.numerator);
    lastDenominator.store (block.timeSignature.denominator);
}

void OstinalAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Built from a private copy: hosts call this from threads of their own, while the message
    // thread may be changing the shared tree.
    if (auto xml = copyStateWithLiveValues().createXml())
    {
        const auto& clock = transportReader.getFreeClock();
        keepRememberedEditorZoom();
        InstanceSettings { clock.getTempo(), clock.getMeter(), getEditorZoom() }.writeTo (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

void OstinalAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = StateBlock::read (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const auto settings = InstanceSettings::takeFrom (*xml);
    const auto restored = StateTree::read (*xml);

    if (! restored.tree.isValid())
        return;

    // Hosts may restore from a thread of their own while an undo waits in the message queue:
    // counted first, so that undo finds the history outdated instead of undoing into the
    // restored state.
    ++hostRestores;
    replaceState (restored);

    auto& clock = transportReader.getFreeClock();
    clock.setTempo (settings.clockBpm);
    clock.setMeter (settings.clockMeter);
    editorZoom.store (settings.editorZoom);
}

int OstinalAudioProcessor::getEditorZoom() const
{
    // Until a state or the menu sets one, the instance shows the zoom last chosen anywhere.
    const auto percent = editorZoom.load();
    return percent != 0 ? percent : EditorZoom::readRemembered();
}

void OstinalAudioProcessor::keepRememberedEditorZoom()
{
    // Only an instance without a zoom takes the remembered one: a zoom set meanwhile on
    // another thread (a restore, the menu) wins.
    if (auto none = 0; editorZoom.load() == none)
        editorZoom.compare_exchange_strong (none, EditorZoom::readRemembered());
}

void OstinalAudioProcessor::setEditorZoom (int percent)
{
    if (! EditorZoom::isChoice (percent))
        return;

    editorZoom.store (percent);

    // The zoom is no parameter: the host hears that the plug-in's state changed.
    hostNotifier.triggerAsyncUpdate();
}

bool OstinalAudioProcessor::restoreState (const juce::XmlElement& xml)
{
    const auto restored = StateTree::read (xml);

    if (! restored.tree.isValid())
        return false;

    replaceState (restored);
    return true;
}

void OstinalAudioProcessor::replaceState (const StateTree::Restored& restored)
{
    {
        // The name is copied with the tree it belongs to, so readers on other threads never
        // read the shared tree while it is being replaced.
        const juce::ScopedLock lock (presetNameLock);
        parameterTree->replaceState (restored.tree);
        presetName = StateTree::presetNameOf (restored.tree);
        sequencer.setSeed (restored.seed);
        identityChangedSinceRestore = false;
    }

    // The framework sets each parameter through its normalised value, which can move a value
    // by a rounding step; the live values take the stored values exactly, so that saving
    // again writes the same bytes.
    for (const auto& v : restored.values)
        instanceParameters.liveValueAt (v.position).store (v.value);

    raiseStateReloadedSignal();
}

void OstinalAudioProcessor::setSeed (std::uint32_t seed)
{
    setPresetNameAndSeed (getPresetName(), seed);
}

void OstinalAudioProcessor::setPresetNameAndSeed (const juce::String& name, std::uint32_t seed)
{
    {
        // The shared tree keeps the name and seed it was restored with (changing it here could
        // race a host thread copying it): saved copies take these in their place.
        const juce::ScopedLock lock (presetNameLock);
        presetName = name;
        sequencer.setSeed (juce::jmin (seed, PatternSeed::maxSeed));
        identityChangedSinceRestore = true;
    }

    hostNotifier.triggerAsyncUpdate();
}

void OstinalAudioProcessor::rollNewSeed()
{
    auto& random = juce::Random::getSystemRandom();
    const auto old = getSeed();
    auto seed = old;

    while (seed == old)
        seed = static_cast<std::uint32_t> (random.nextInt (juce::Range<int> (0, static_cast<int> (PatternSeed::maxSeed))));

    setSeed (seed);
}

void OstinalAudioProcessor::raiseStateReloadedSignal()
{
    // The parameter state calls its listeners (hosts among them) only when the
    // value it holds changes, so the live value is lowered first: a signal raised while the
    // last one is still set, or restored as 1 from a saved state, still reaches them.
    auto* signal = parameterTree->getParameter (ParameterIds::loadSaveState);
    auto* live = parameterTree->getRawParameterValue (ParameterIds::loadSaveState);
    live->store (0.0f);
    signal->setValue (1.0f);
    signal->sendValueChangedMessageToListeners (1.0f);
    live->store (1.0f);
    ++stateReplacements;
}

bool OstinalAudioProcessor::restoreDefaultState()
{
    const auto xml = defaultState().createXml();
    return xml != nullptr && restoreState (*xml);
}

juce::ValueTree OstinalAudioProcessor::copyStateWithLiveValues() const
{
    // Under the lock, so that the copy, the name and the seed belong to one state.
    const juce::ScopedLock lock (presetNameLock);
    auto copy = stateTree.copyWithLiveValues();

    if (identityChangedSinceRestore)
    {
        StateTree::setPresetName (copy, presetName);
        StateTree::setSeed (copy, getSeed());
    }

    return copy;
}

PatternValues OstinalAudioProcessor::snapshotPattern() const
{
    PatternValues pattern;
    stateTree.copyLiveValuesTo (pattern);
    pattern.setSeed (getSeed());
    return pattern;
}
