#include "PluginProcessor.h"

#include "FactoryPatterns.h"
#include "InstanceSettings.h"
#include "PatternRenderer.h"
#include "PluginEditor.h"
#include "PresetFile.h"
#include "StateBlock.h"
#include "StateTree.h"
#include "XmlName.h"
#include "engine/ParameterIds.h"

#include <cmath>

namespace
{
    // One parameter family of the layout: display name (also the unit label), range, default
    // and flags. Instances of a family differ only by ID and default.
    struct Family
    {
        const char* name;
        float start, end, step, defaultValue;
        bool automatable, discrete, boolean;
    };

    constexpr Family loadSaveStateFamily       { "loadSaveState",         0.0f, 1.0f, 1.0f, 0.0f, false, true, true };
    constexpr Family barsToRepeatOverFamily    { "barsToRepeatOver",      1.0f, 32.0f, 1.0f, 1.0f, true, true, false };
    constexpr Family rhythmOnOffFamily         { "RhythmOnOff",           0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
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

juce::AudioProcessorValueTreeState::ParameterLayout OstinalAudioProcessor::createParameterLayout()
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
        add (ParameterIds::midiNoteNumber (r), midiNoteNumberFamily, 36.0f + static_cast<float> (r));
        add (ParameterIds::beatLength (r), beatLengthFamily, beatLengthFamily.defaultValue);

        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            add (ParameterIds::beatOnOff (r, b), beatOnOffFamily, beatOnOffFamily.defaultValue);
            add (ParameterIds::beatBarsToRepeatOver (r, b), barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);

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

    for (const auto& family : globalFamilies)
        add (family.name, family, family.defaultValue);

    // Appended after the original layout, so every earlier index, ID and stored state stays valid.
    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            add (ParameterIds::probability (r, b), probabilityFamily, probabilityFamily.defaultValue);
            add (ParameterIds::ratchet (r, b), ratchetFamily, ratchetFamily.defaultValue);
        }
    }

    return { parameters.begin(), parameters.end() };
}

OstinalAudioProcessor::OstinalAudioProcessor()
    : juce::AudioProcessor (BusesProperties()),
      parameterTree (std::make_shared<juce::AudioProcessorValueTreeState> (*this, &undoManager,
                                                                          juce::Identifier ("state"),
                                                                          createParameterLayout()))
{
    auto state = parameterTree->copyState();
    state.addChild (StateTree::makeNameChild (StateTree::untitled), 0, nullptr);
    parameterTree->replaceState (state);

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
    return StateTree::presetNameOf (parameterTree->state);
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
        InstanceSettings { clock.getTempo(), clock.getMeter() }.writeTo (*xml);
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
        }
    }
}

bool OstinalAudioProcessor::restoreState (const juce::XmlElement& xml)
{
    auto restored = stateTree.fromXml (xml);

    if (! restored.tree.isValid())
        return false;

    parameterTree->replaceState (restored.tree);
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

void OstinalAudioProcessor::repaintEditor()
{
    if (auto* editor = getActiveEditor())
        editor->repaint();
}

void OstinalAudioProcessor::buttonClicked (juce::Button* button)
{
    presetFolder.createIfMissing();
    const auto action = button != nullptr ? button->getComponentID() : juce::String();

    if (action == "new")
    {
        if (auto xml = defaultState.createXml(); xml != nullptr && restoreState (*xml))
            repaintEditor();
    }
    else if (action == "load")
    {
        fileDialog->launch ({ "load from file", presetFolder.getLocation(), PresetFile::pattern, FileDialog::Mode::open },
                            [this] (const juce::File& chosen) { loadPresetFrom (chosen); });
    }
    else if (action == "save")
    {
        fileDialog->launch ({ "save to file", presetFolder.getLocation(), PresetFile::pattern, FileDialog::Mode::save },
                            [this] (const juce::File& chosen) { savePresetTo (chosen); });
    }
    else if (action.startsWith (factoryActionPrefix))
    {
        // Factory patterns hold only what differs from a new pattern: start from the defaults.
        if (auto pattern = FactoryPatterns::load (action.fromFirstOccurrenceOf (factoryActionPrefix, false, false)))
            if (auto defaults = defaultState.createXml(); defaults != nullptr && restoreState (*defaults) && restoreState (*pattern))
                repaintEditor();
    }
    else if (action == "newseed")
    {
        rollNewSeed();
        repaintEditor();
    }
    else if (action == "export")
    {
        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        fileDialog->launch ({ "export midi", documents, "*.mid", FileDialog::Mode::save },
                            [this] (const juce::File& chosen) { exportMidiTo (chosen); });
    }
}

void OstinalAudioProcessor::exportMidiTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // Like the preset actions, a failed write ends silently; the target is replaced only by a
    // complete file.
    PatternRenderer::exportMidi (*this, chosen.hasFileExtension (".mid") ? chosen : chosen.withFileExtension (".mid"));
}

void OstinalAudioProcessor::loadPresetFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    if (auto xml = PresetFile::read (chosen))
        if (restoreState (*xml))
            repaintEditor();
}

void OstinalAudioProcessor::savePresetTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = chosen.hasFileExtension (PresetFile::extension)
                          ? chosen
                          : juce::File (chosen.getFullPathName() + PresetFile::extension);

    // The name is stored as an XML attribute name, so it must be one, or the file could
    // never be read back.
    auto state = stateTree.copyWithLiveValues();
    StateTree::setPresetName (state, XmlName::makeValid (target.getFileNameWithoutExtension()));
    const auto xml = state.createXml();

    if (xml == nullptr)
        return;

    // The tree takes the new name even when the file cannot be written; it is restored from
    // the very XML that is written, so the live values stay exactly what the file holds.
    if (restoreState (*xml))
        repaintEditor();

    if (! target.isDirectory())
        PresetFile::write (*xml, target);
}

juce::AudioProcessorEditor* OstinalAudioProcessor::createEditor()
{
    return new OstinalAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstinalAudioProcessor();
}
