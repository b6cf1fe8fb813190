#include "ControlKeys.h"

#include <algorithm>

void ControlKeys::prepare (int reservedMidiBytes)
{
    reservedBytes = juce::jmax (0, reservedMidiBytes);
    scratch.ensureSize ((size_t) reservedBytes);

    // Where a stored message's bytes start within its stored event, read off the buffer
    // itself rather than assumed.
    juce::MidiBuffer probe;
    probe.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 0);
    headerBytes = (int) ((*probe.begin()).data - probe.data.begin());
    reset();
}

void ControlKeys::reset() noexcept
{
    running = false;
    transposition = 0;
    transposingNote = -1;
    forgetHeldKeys();
    fillHeld.reset();
    numFillHeld = 0;
    events.count = 0;
    events.fillCount = 0;
    givenSettings = unfollowed;
}

ControlKeys::Settings ControlKeys::clamped (const Settings& s) noexcept
{
    Settings c;
    c.mode = s.mode == Mode::gate || s.mode == Mode::latch ? s.mode : Mode::off;
    c.transpose = s.transpose;
    c.rootNote = juce::jlimit (0, 127, s.rootNote);
    c.channel = juce::jlimit (0, 16, s.channel);
    c.lowNote = juce::jlimit (0, 127, juce::jmin (s.lowNote, s.highNote));
    c.highNote = juce::jlimit (0, 127, juce::jmax (s.lowNote, s.highNote));
    c.fillNote = s.fillNote >= 0 && s.fillNote <= 127 ? s.fillNote : -1;
    return c;
}

bool ControlKeys::Settings::operator== (const Settings& other) const noexcept
{
    return mode == other.mode && transpose == other.transpose && rootNote == other.rootNote
        && channel == other.channel && lowNote == other.lowNote && highNote == other.highNote && fillNote == other.fillNote;
}

const ControlKeys::Events& ControlKeys::process (juce::MidiBuffer& midi, const Settings& newSettings)
{
    events.count = 0;
    events.fillCount = 0;

    // Settings already followed and no MIDI: nothing can happen.
    if (midi.isEmpty() && newSettings == givenSettings)
        return events;

    givenSettings = newSettings;
    listedRunning = running;
    listedTransposition = transposition;
    settings = clamped (newSettings);
    followSettings();

    if (controlKeysActive() || fillKeysWatched())
    {
        for (auto it = midi.begin(); it != midi.end(); ++it)
        {
            if ((fillKeysWatched() && fillKeyOf (*it).key >= 0) || (controlKeysActive() && controlKeyOf (*it).key >= 0))
            {
                removeControlKeys (midi, it);
                break;
            }
        }
    }

    reportFinalState();
    return events;
}

ControlKeys::NoteMessage ControlKeys::noteOf (const juce::MidiMessageMetadata& message) noexcept
{
    if (message.numBytes != 3)
        return {};

    const auto* data = message.data;
    const auto type = data[0] & 0xf0;

    if ((type != 0x80 && type != 0x90) || data[1] > 127 || data[2] > 127)
        return {};

    const auto channel = data[0] & 0x0f;
    const int note = data[1];
    return { channel * 128 + note, channel, note, type == 0x90 && data[2] > 0 };
}

ControlKeys::ControlKey ControlKeys::fillKeyOf (const juce::MidiMessageMetadata& message) const noexcept
{
    const auto [key, channel, note, pressed] = noteOf (message);
    if (key < 0)
        return {};

    // A held fill key's release is always taken, wherever the settings have moved since.
    if (! pressed && fillHeld[(size_t) key])
        return { key, false };

    // A control key held from before the fill key moved onto its note is released as one.
    if (! pressed && held[(size_t) key])
        return {};

    if (note != settings.fillNote || (settings.channel != 0 && channel + 1 != settings.channel))
        return {};

    return { key, pressed };
}

void ControlKeys::pressOrReleaseFill (const ControlKey& key, int sampleOffset) noexcept
{
    const auto wasHeld = numFillHeld > 0;

    if (key.pressed != fillHeld[(size_t) key.key])
    {
        fillHeld.set ((size_t) key.key, key.pressed);
        numFillHeld += key.pressed ? 1 : -1;
    }

    const auto fillOn = numFillHeld > 0;
    if (fillOn == wasHeld)
        return;

    // A full list keeps its last slot for the block's final state.
    auto& fills = events.fills;
    if (events.fillCount < Events::capacity)
        fills[(size_t) events.fillCount++] = { sampleOffset, fillOn };
    else
        fills[(size_t) Events::capacity - 1] = { sampleOffset, fillOn };
}

ControlKeys::ControlKey ControlKeys::controlKeyOf (const juce::MidiMessageMetadata& message) const noexcept
{
    const auto [key, channel, note, pressed] = noteOf (message);
    if (key < 0)
        return {};

    // A held key's release is always taken, wherever the settings have moved since. The
    // release of a key not held is no control key's (its press came before the settings made
    // it one, and passed on): it passes on to end that note, and the output drops it where
    // the incoming MIDI holds no note of the key.
    if (! pressed)
        return held[(size_t) key] ? ControlKey { key, false } : ControlKey {};

    if (settings.channel != 0 && channel + 1 != settings.channel)
        return {};

    if (note < settings.lowNote || note > settings.highNote)
        return {};

    return { key, pressed };
}

void ControlKeys::removeControlKeys (juce::MidiBuffer& midi, juce::MidiBufferIterator firstControlKey)
{
    // What passes through is at most what came in; when even that cannot fit the reserved
    // scratch, the keys are acted on and left in place rather than allocate here.
    const auto fits = midi.data.size() <= reservedBytes;
    scratch.data.clearQuick();

    // Stored events are copied whole (time, size and bytes) to the scratch's end: they stay
    // in order, and the buffer's own insertion would search the whole buffer for each one.
    auto keep = [this] (const juce::MidiMessageMetadata& message)
    {
        scratch.data.addArray (message.data - headerBytes, headerBytes + message.numBytes);
    };

    if (fits)
        std::for_each (midi.begin(), firstControlKey, keep);

    // Nothing in the loop makes either start to matter.
    const auto watchFill = fillKeysWatched();
    const auto watchControl = controlKeysActive();

    for (auto it = firstControlKey; it != midi.end(); ++it)
    {
        const auto message = *it;
        const auto sampleOffset = juce::jmax (0, message.samplePosition);

        if (watchFill)
        {
            if (const auto fillKey = fillKeyOf (message); fillKey.key >= 0)
            {
                pressOrReleaseFill (fillKey, sampleOffset);
                continue;
            }
        }

        const auto key = watchControl ? controlKeyOf (message) : ControlKey {};

        if (key.key < 0)
        {
            if (fits)
                keep (message);
        }
        else if (key.pressed)
        {
            press (key.key, sampleOffset);
        }
        else
        {
            release (key.key, sampleOffset);
        }
    }

    if (! fits)
        return;

    // Copied back rather than swapped, so the host's buffer keeps its own storage (which held
    // all of this) and the scratch keeps the room reserved for it.
    midi.data.clearQuick();
    midi.data.addArray (scratch.data.begin(), scratch.data.size());
}

void ControlKeys::followSettings() noexcept
{
    if (settings.mode == Mode::off && ! settings.transpose)
        forgetHeldKeys();

    if (! settings.transpose)
        transposingNote = -1;
    else if (transposingNote < 0 && numHeld > 0)
        transposingNote = pressOrder[(size_t) numHeld - 1] % 128;

    showTransposition (0);

    if (running && (settings.mode == Mode::off || (settings.mode == Mode::gate && numHeld == 0)))
        setRunning (false, 0);
}

void ControlKeys::press (int key, int sampleOffset) noexcept
{
    const auto noneHeld = numHeld == 0;

    // A key pressed again without a release in between becomes the newest key.
    if (held[(size_t) key])
        removeFromPressOrder (key);

    held.set ((size_t) key);
    pressOrder[(size_t) numHeld++] = (std::uint16_t) key;

    if (settings.transpose)
        transposingNote = key % 128;

    showTransposition (sampleOffset);

    if (! noneHeld)
        return;

    if (settings.mode == Mode::gate && ! running)
        setRunning (true, sampleOffset);
    else if (settings.mode == Mode::latch)
        setRunning (! running, sampleOffset);
}

void ControlKeys::release (int key, int sampleOffset) noexcept
{
    if (! held[(size_t) key])
        return;

    held.reset ((size_t) key);
    const auto wasNewest = pressOrder[(size_t) numHeld - 1] == key;
    removeFromPressOrder (key);

    if (settings.transpose && wasNewest && numHeld > 0)
        transposingNote = pressOrder[(size_t) numHeld - 1] % 128;

    showTransposition (sampleOffset);

    if (settings.mode == Mode::gate && numHeld == 0 && running)
        setRunning (false, sampleOffset);
}

void ControlKeys::removeFromPressOrder (int key) noexcept
{
    auto* const first = pressOrder.data();
    auto* const position = std::find (first, first + numHeld, (std::uint16_t) key);
    std::copy (position + 1, first + numHeld, position);
    --numHeld;
}

void ControlKeys::forgetHeldKeys() noexcept
{
    held.reset();
    numHeld = 0;
}

void ControlKeys::showTransposition (int sampleOffset) noexcept
{
    const auto value = settings.transpose && transposingNote >= 0 ? transposingNote - settings.rootNote : 0;

    if (value == transposition)
        return;

    transposition = value;
    report (Event::Kind::transpose, sampleOffset);
}

void ControlKeys::setRunning (bool shouldRun, int sampleOffset) noexcept
{
    running = shouldRun;
    report (shouldRun ? Event::Kind::start : Event::Kind::stop, sampleOffset);
}

void ControlKeys::report (Event::Kind kind, int sampleOffset) noexcept
{
    if (events.count < Events::capacity - 2)
    {
        events.events[(size_t) events.count++] = { kind, sampleOffset, transposition };
        listedRunning = running;
        listedTransposition = transposition;
        return;
    }

    if (kind == Event::Kind::transpose)
        lastTranspositionChange = sampleOffset;
    else
        lastRunChange = sampleOffset;
}

void ControlKeys::reportFinalState() noexcept
{
    // Only a full list leaves anything to add: the two slots kept free for it.
    const auto runDiffers = running != listedRunning;
    const auto transpositionDiffers = transposition != listedTransposition;
    const auto runKind = running ? Event::Kind::start : Event::Kind::stop;
    auto append = [this] (Event event) { events.events[(size_t) events.count++] = event; };

    if (transpositionDiffers && (! runDiffers || lastTranspositionChange <= lastRunChange))
    {
        append ({ Event::Kind::transpose, lastTranspositionChange, transposition });
        if (runDiffers)
            append ({ runKind, lastRunChange, transposition });
    }
    else if (runDiffers)
    {
        append ({ runKind, lastRunChange, listedTransposition });
        if (transpositionDiffers)
            append ({ Event::Kind::transpose, lastTranspositionChange, transposition });
    }
}
