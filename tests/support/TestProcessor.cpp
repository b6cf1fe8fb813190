/*
 * Drives the plug-in as a host would, with a scripted play head, reused buffers and one
 * processBlock call per block, whose resulting MIDI is returned as events. play() repeats block()
 * at successive positions.
 */
#include "TestProcessor.h"

TestProcessor::TestProcessor (double rate, int size)
    : sampleRate (rate),
      blockSize (size),
      processor (std::make_unique<OstinalPlugin>()),
      audio (2, juce::jmax (size, 1))
{
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (sampleRate, blockSize);
    midi.ensureSize (8192);
}

void TestProcessor::set (const juce::String& id, float value)
{
    auto* live = processor->getParameterTree()->getRawParameterValue (id);
    jassert (live != nullptr);
    // Stores straight into the atomic value, so this write itself sends no parameter notification.
    live->store (value);
}

float TestProcessor::get (const juce::String& id) const
{
    return processor->getParameterTree()->getRawParameterValue (id)->load();
}

std::vector<MidiEvent> TestProcessor::block (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                             int numSamples, long long blockNumber, const juce::MidiBuffer& input)
{
    playHead.position = position;
    // The last flag lets a smaller block reuse the memory already allocated; old samples are not
    // cleared.
    audio.setSize (2, juce::jmax (numSamples, 0), false, false, true);
    midi.clear();   // keeps the buffer's room, as a host's buffer does
    // A length of -1 copies the input through to its end, with no offset added.
    midi.addEvents (input, 0, -1, 0);
    processor->processBlock (audio, midi);
    return eventsOf (midi, blockNumber);
}

std::vector<MidiEvent> TestProcessor::play (long long numBlocks, double startPpq,
                                            const std::function<void (long long)>& beforeBlock)
{
    // The position is worked out after beforeBlock, which may change the tempo.
    return playBlocks (numBlocks, beforeBlock, [this, startPpq] (long long i)
    {
        // Multiplying from the start, rather than adding block by block, keeps rounding errors
        // from building up.
        const auto ppq = startPpq + static_cast<double> (i) * quartersPerBlock();
        return block (ScriptedPlayHead::playing (ppq, bpm, numerator, denominator), blockSize, i);
    });
}
