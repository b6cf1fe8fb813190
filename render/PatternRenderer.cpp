#include "render/PatternRenderer.h"

#include "render/RenderPlayHead.h"
#include "engine/ParameterIds.h"

#include <cmath>
#include <map>

PatternRenderer::PatternRenderer() = default;

juce::Result PatternRenderer::loadState (const juce::MemoryBlock& stateBlock)
{
    // The restore raises the state-reloaded signal once it has replaced the tree; this
    // processor is fresh, so the signal tells whether the block was taken.
    auto* reloaded = processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState);
    reloaded->store (0.0f);

    processor.setStateInformation (stateBlock.getData(), static_cast<int> (stateBlock.getSize()));

    if (reloaded->load() == 0.0f)
        return juce::Result::fail ("the plug-in did not accept the state");

    return juce::Result::ok();
}

juce::Result PatternRenderer::loadState (const juce::XmlElement& xml)
{
    return processor.restoreState (xml) ? juce::Result::ok() : juce::Result::fail ("the plug-in did not accept the state");
}

int PatternRenderer::longestBeatCycle()
{
    auto longest = 1;

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        const auto& row = processor.getSequencer().getRow (r);

        if (! row.isOn())
            continue;

        for (int i = 0; i < row.getNumScheduledBeats(); ++i)
        {
            const auto& beat = row.getBeat (i);

            // A bar counter returns to 0 once it reaches the cycle value, so a cycle lasts
            // that value rounded up.
            if (beat.isOn())
                longest = juce::jmax (longest, juce::jlimit (1, ParameterIds::numBars,
                                                             static_cast<int> (std::ceil (beat.getBarsToRepeatOver()))));
        }
    }

    return longest;
}

RenderedPattern PatternRenderer::render (const RenderSettings& settings)
{
    jassert (settings.findProblem().isEmpty());

    RenderPlayHead playHead (settings);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);

    // A MIDI effect has no audio buses: the buffer only carries the block length.
    juce::AudioBuffer<float> audio (0, settings.blockSize);
    juce::MidiBuffer midi;
    std::map<int, juce::MidiMessageSequence> eventsByNote;

    const auto endTick = settings.endTick();
    const auto endSample = settings.endSample();

    // Whole blocks, as a host plays them, until a block starts at or after the end; events
    // that land on or after the end tick belong to the next bar and are left out.
    for (juce::int64 blockStart = 0; static_cast<double> (blockStart) < endSample; blockStart += settings.blockSize)
    {
        playHead.moveTo (blockStart);
        midi.clear();
        processor.processBlock (audio, midi);

        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            const auto tick = settings.tickAt (blockStart + metadata.samplePosition);

            if (message.isNoteOnOrOff() && tick < endTick)
                eventsByNote[message.getNoteNumber()].addEvent (message.withTimeStamp (tick));
        }
    }

    // One track per note, for the rows that are on, in row order. Each row's note message
    // holds the note number the engine applied while playing.
    RenderedPattern pattern (settings);
    std::map<int, juce::Array<int>> rowsByNote;
    juce::Array<int> noteOrder;

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        const auto& row = processor.getSequencer().getRow (r);

        if (! row.isOn())
            continue;

        const auto note = row.getNoteNumber();
        if (! noteOrder.contains (note))
            noteOrder.add (note);
        rowsByNote[note].add (r);
    }

    for (auto note : noteOrder)
        pattern.addTrack (rowsByNote[note], note, eventsByNote[note]);

    // Stop the transport for one block, as a host does: the processor lets go of the note-offs
    // it still holds and starts the next render from the first bar.
    playHead.setPlaying (false);
    midi.clear();
    processor.processBlock (audio, midi);
    processor.setPlayHead (nullptr);

    return pattern;
}

juce::Result PatternRenderer::exportMidi (OstinalAudioProcessor& source, const juce::File& target)
{
    juce::MemoryBlock state;
    source.getStateInformation (state);

    PatternRenderer renderer;
    const auto loaded = renderer.loadState (state);

    if (loaded.failed())
        return loaded;

    // The transport of the source's last block (its defaults, 120 BPM in 4/4, if it never played).
    const auto meter = source.getLastMeter();
    RenderSettings settings;
    settings.bpm = meter.bpm;
    settings.numerator = meter.numerator;
    settings.denominator = meter.denominator;

    if (settings.findProblem().isNotEmpty())
        settings = RenderSettings();

    settings.bars = renderer.longestBeatCycle();

    return renderer.render (settings).writeTo (target);
}
