#include "PluginProcessor.h"

#include "InstanceSettings.h"
#include "ParameterLayout.h"
#include "PluginEditor.h"
#include "StateBlock.h"
#include "StateTree.h"
#include "engine/ParameterIds.h"

#include <cmath>

OstinalAudioProcessor::OstinalAudioProcessor()
    : juce::AudioProcessor (BusesProperties()),
      parameterTree (std::make_shared<juce::AudioProcessorValueTreeState> (*this, &undoManager,
                                                                          juce::Identifier ("state"),
                                                                          ParameterLayout::create (parameterIdList)))
{
    // The name child goes straight into the tree the parameter state has just built: replacing
    // the whole state would connect all 11,399 parameters to their children a second time.
    parameterTree->state.addChild (StateTree::makeNameChild (StateTree::untitled), 0, nullptr);

    sequencer.passParameterTree (parameterTree);

    defaultState = parameterTree->copyState().createCopy();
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

void OstinalAudioProcessor::stateEditedByUser()
{
    hostNotifier.triggerAsyncUpdate();
}

void OstinalAudioProcessor::HostNotifier::handleAsyncUpdate()
{
    processor.updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void OstinalAudioProcessor::prepareToPlay (double newSampleRate, int newSamplesPerBlock)
{
    sampleRate = newSampleRate;
    samplesPerBlock = newSamplesPerBlock;
    transportReader.prepare (newSampleRate);
    setRateAndBufferSizeDetails (newSampleRate, newSamplesPerBlock);
    sequencer.initialise (static_cast<float> (sampleRate), samplesPerBlock);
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
    const auto& transport = transportReader.read (hostPlayHead, numSamples);
    publishMeter (transport);
    runBlockDriver (transport, numSamples, midiMessages);
}

void OstinalAudioProcessor::publishMeter (const Transport& transport) noexcept
{
    lastBpm.store (transport.bpm);
    lastNumerator.store (transport.numerator);
    lastDenominator.store (transport.denominator);
}

void OstinalAudioProcessor::runBlockDriver (const Transport& transport, int numSamples, juce::MidiBuffer& midiMessages)
{
    const auto& scheduler = sequencer.midiController;

    // Not prepared yet, or prepared with an unusable rate: nothing can be timed.
    if (! transport.isPlaying || ! (sampleRate > 0.0))
    {
        if (wasPlaying)
            scheduler->releasePendingNotes (midiMessages);

        sequencer.initialise (static_cast<float> (sampleRate), samplesPerBlock);
        publishPlayhead (transport, wasPlaying);
        wasPlaying = false;
        return;
    }

    // A loop or a locate: nothing sounding may hang across it, and queued positions of the
    // old place must not fire at the new one.
    if (wasPlaying && transport.jumped)
        scheduler->followJump (midiMessages);

    const auto starting = ! wasPlaying;
    wasPlaying = true;
    const auto newBar = scheduler->calculatePPQ (transport, numSamples);

    for (auto& row : sequencer.rhythms)
        if (row->isOn())
            row->scheduleBlock (newBar);

    scheduler->applyMidiMessages (midiMessages);
    publishPlayhead (transport, newBar || starting);
}

void OstinalAudioProcessor::publishPlayhead (const Transport& transport, bool barsChanged) noexcept
{
    const auto playing = transport.isPlaying && sampleRate > 0.0;
    const auto barFraction = (transport.ppqPosition - transport.ppqBarStart) / (transport.numerator * 4.0 / transport.denominator);

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        const auto& row = *sequencer.rhythms[(size_t) r];
        auto beat = -1;

        if (playing && row.isOn())
            beat = juce::jlimit (0, row.getNumScheduledBeats() - 1,
                                 static_cast<int> (std::floor (barFraction * row.getBeatsPerBar())));

        playhead.setCurrentBeat (r, beat);

        // Bar counters change only at bar crossings and when playback starts or stops.
        if (barsChanged)
            for (int b = 0; b < ParameterIds::numBeats; ++b)
                playhead.setCurrentBar (r, b, row.beats[(size_t) b]->barCounter);
    }
}

void OstinalAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Built from a private copy: hosts call this from threads of their own, while the message
    // thread may be changing the shared tree.
    if (auto xml = stateTree.copyWithLiveValues().createXml())
    {
        const auto& clock = transportReader.getFreeClock();
        InstanceSettings { clock.getTempo(), clock.getMeter(), getEditorZoom() }.writeTo (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

void OstinalAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = StateBlock::read (data, sizeInBytes))
    {
        const auto settings = InstanceSettings::takeFrom (*xml);

        if (restoreState (*xml))
        {
            auto& clock = transportReader.getFreeClock();
            clock.setTempo (settings.clockBpm);
            clock.setMeter (settings.clockMeter);
            editorZoom.store (settings.editorZoom);
        }
    }
}

int OstinalAudioProcessor::getEditorZoom()
{
    // Until a state or the menu sets one, the instance shows the zoom last chosen anywhere.
    auto percent = editorZoom.load();

    if (percent == 0)
    {
        const auto remembered = EditorZoom::readRemembered();
        percent = editorZoom.compare_exchange_strong (percent, remembered) ? remembered : percent;
    }

    return percent;
}

void OstinalAudioProcessor::setEditorZoom (int percent)
{
    if (! EditorZoom::isChoice (percent))
        return;

    editorZoom.store (percent);
    EditorZoom::remember (percent);
    stateEditedByUser();
}

bool OstinalAudioProcessor::restoreState (const juce::XmlElement& xml)
{
    auto restored = stateTree.fromXml (xml);

    if (! restored.tree.isValid())
        return false;

    {
        // The name is copied with the tree it belongs to, so readers on other threads never
        // read the shared tree while it is being replaced.
        const juce::ScopedLock lock (presetNameLock);
        parameterTree->replaceState (restored.tree);
        presetName = StateTree::presetNameOf (restored.tree);
    }

    sequencer.setSeed (restored.seed);

    // The framework sets each parameter through its normalised value, which can move a value
    // by a rounding step; the live values take the stored values exactly, so that saving
    // again writes the same bytes.
    for (const auto& v : restored.values)
        v.liveValue->store (v.value);

    raiseStateReloadedSignal();
    return true;
}

void OstinalAudioProcessor::setSeed (std::uint32_t seed)
{
    auto state = stateTree.copyWithLiveValues();
    StateTree::setSeed (state, seed);

    if (const auto xml = state.createXml())
        restoreState (*xml);
}

void OstinalAudioProcessor::rollNewSeed()
{
    auto& random = juce::Random::getSystemRandom();
    const auto old = getSeed();
    auto seed = old;

    while (seed == old)
        seed = static_cast<std::uint32_t> (random.nextInt (juce::Range<int> (0, static_cast<int> (BeatChance::maxSeed))));

    setSeed (seed);
}

void OstinalAudioProcessor::raiseStateReloadedSignal()
{
    // The parameter state calls its listeners (the open editor among them) only when the
    // value it holds changes, so the live value is lowered first: a signal raised while the
    // last one is still set, or restored as 1 from a saved state, still reaches them.
    auto* signal = parameterTree->getParameter (ParameterIds::loadSaveState);
    auto* live = parameterTree->getRawParameterValue (ParameterIds::loadSaveState);
    live->store (0.0f);
    signal->setValue (1.0f);
    signal->sendValueChangedMessageToListeners (1.0f);
    live->store (1.0f);
}

bool OstinalAudioProcessor::restoreDefaultState()
{
    const auto xml = defaultState.createXml();
    return xml != nullptr && restoreState (*xml);
}

juce::ValueTree OstinalAudioProcessor::copyStateWithLiveValues() const
{
    return stateTree.copyWithLiveValues();
}

juce::AudioProcessorEditor* OstinalAudioProcessor::createEditor()
{
    return new OstinalAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstinalAudioProcessor();
}
