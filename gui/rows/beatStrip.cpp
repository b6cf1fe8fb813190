/*
 * Joins the parts of one rhythm row: it places them, passes clicks between them, runs the row menu
 * and marks the playing beat. The bar strips share the beat buttons' area, so buttonClicked
 * decides which of the two is seen, and the playhead ring moves to the open strip with it. Menu
 * choices go to the row tools or out as an edit, and the parts then follow the changed parameters
 * through the feed.
 */
#include "beatStrip.h"

#include "PlayheadRing.h"
#include "gui/controls/AsyncPopupMenu.h"
#include "pattern/ParameterIds.h"

// beats receives the row before the members after it exist; it only registers the row as a click
// listener, so nothing is called during construction.
beatStrip::beatStrip (EditorFeed& feed, int r)
    : beats (feed, r, *this),
      note (feed, r),
      channel (feed.parameters(), feed, ParameterIds::midiChannel (r), "row channel", [] (int c) { return "ch " + juce::String (c); }),
      repeatOver (feed, r),
      beatsPerBarSelector (feed, r),
      onOff (feed, r),
      tools (feed.parameters().getTree(), feed, r),
      edits (feed),
      lengthPerBeatValue (feed.parameters().live (ParameterIds::lengthPerBeat (r))),
      rhythmIndex (r)
{
    beats.getKeyboardState().addListener (&note);

    addAndMakeVisible (beats);
    addAndMakeVisible (note);
    addAndMakeVisible (channel);
    addAndMakeVisible (repeatOver);
    addAndMakeVisible (beatsPerBarSelector);
    addAndMakeVisible (onOff);

    barStrips.reserve (PatternSize::numBeats);

    for (int b = 1; b <= PatternSize::numBeats; ++b)
    {
        barStrips.push_back (std::make_unique<barButtonStrip> (feed, r, b));
        // Added hidden, and after the beat buttons, so that a strip lies in front of them once
        // shown.
        addChildComponent (*barStrips.back());
    }

    // One click on the note button has two effects: beats switches its keyboard, and the row
    // closes its bar strips.
    note.addListener (&beats);
    note.addListener (this);

    note.onPopupMenu = [this] { showRowMenu (note); };
    onOff.onPopupMenu = [this] { showRowMenu (onOff); };

    feed.onPlayhead ([this] (const PlayheadState& playhead) { showPlayhead (playhead); });
}

beatStrip::~beatStrip()
{
    // The editor closed while the menu was open: close it too (it uses this row's look).
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    // The keyboard state outlives the note button (members go in reverse order): end the
    // registration with the button, as every listener registration ends with its component.
    beats.getKeyboardState().removeListener (&note);
}

// Gives nothing while a strip covers the beats, so neither the ring nor a repaint is spent on a
// hidden button.
std::optional<juce::Rectangle<int>> beatStrip::visibleBeatArea (int beat) const
{
    return isStripShown() ? std::nullopt : beats.visibleBeatArea (beat);
}

bool beatStrip::isStripShown() const
{
    return std::any_of (barStrips.begin(), barStrips.end(), [] (const auto& strip) { return strip->isShown(); });
}

void beatStrip::paintOverChildren (juce::Graphics& g)
{
    if (const auto area = visibleBeatArea (shownBeat))
        paintPlayheadRing (g, *area);
}

void beatStrip::showPlayhead (const PlayheadState& playhead)
{
    const auto beat = playhead.getCurrentBeat (rhythmIndex);

    // The areas of the old and the new beat are marked before shownBeat moves on; without the
    // first, the old ring would stay on screen.
    if (beat != shownBeat)
    {
        for (auto b : { shownBeat, beat })
            if (const auto area = visibleBeatArea (b))
                repaint (*area);

        shownBeat = beat;
    }

    // An open strip follows its own beat's cycle, whichever beat is playing. Beat numbers start at
    // 1 and the playhead's indices at 0, hence the subtraction; with no beat playing, -1 clears
    // the mark.
    for (auto& strip : barStrips)
        if (strip->isShown())
            strip->showCurrentBar (beat >= 0 ? playhead.getCurrentBar (rhythmIndex, strip->getBeatNumber() - 1) : -1);
}

void beatStrip::resized()
{
    onOff.setBounds (17, 28, 48, 48);
    beatsPerBarSelector.setBounds (78, 14, 64, 75);
    note.setBounds (156, 31, 42, 42);
    channel.setBounds (156, 76, 42, 14);
    beats.setBounds (211, 11, 695, 81);

    // A strip shown lies over the beat buttons.
    for (auto& strip : barStrips)
        strip->setBounds (211, 11, 695, 81);
}

void beatStrip::buttonClicked (juce::Button* button)
{
    if (button == &note)
    {
        // The keyboard opens inside the beat button area, where an open strip would cover it.
        for (auto& strip : barStrips)
            strip->setShown (false);
    }
    else
    {
        auto* beatButton = dynamic_cast<BeatButton*> (button);

        // The listener call carries no modifiers, so the Alt key is read from the current state.
        // Clicks without it change no strip.
        if (beatButton == nullptr || ! juce::ModifierKeys::currentModifiers.isAltDown())
            return;

        const auto beat = beatButton->getBeatNumber();

        if (beat < 1 || beat > static_cast<int> (barStrips.size()))
            return;

        barStrips[static_cast<size_t> (beat - 1)]->setShown (true);
    }
}

juce::PopupMenu beatStrip::makeRowMenu() const
{
    const auto n = tools.visibleBeats();
    juce::PopupMenu euclidean;

    for (int hits = 0; hits <= n; ++hits)
    {
        juce::PopupMenu rotations;
        // With hits 5 and rotation 3 the ID is 1000 + 500 + 3 = 1503. Rotation has two digits to
        // itself, so IDs stay distinct while n is at most 100.
        for (int rotation = 0; rotation < n; ++rotation)
            rotations.addItem (euclideanItems + 100 * hits + rotation, "rotation " + juce::String (rotation));

        euclidean.addSubMenu (juce::String (hits) + " of " + juce::String (n), rotations);
    }

    juce::PopupMenu menu;
    // The cast is needed because this method is const and JUCE takes a non-const look. The look
    // belongs to the row, so the row must outlive the open menu; the destructor dismisses it.
    menu.setLookAndFeel (const_cast<PaletteMenuLook*> (&menuLook));
    menu.addSubMenu ("euclidean fill", euclidean);
    menu.addItem (rotateLeftItem, "rotate left");
    menu.addItem (rotateRightItem, "rotate right");
    menu.addItem (invertItem, "invert");
    menu.addItem (allOnItem, "all on");
    menu.addItem (clearItem, "clear");
    menu.addSeparator();
    menu.addItem (copyItem, "copy row");
    menu.addItem (pasteItem, "paste row", RowTools::clipboard().has_value());
    menu.addSeparator();
    menu.addItem (ownLengthsItem, "each beat its own length", true, lengthPerBeatValue.load() >= 0.5f);
    return menu;
}

// menuOpen is handed over with the menu because the destructor reads it to tell whether a menu
// must be closed.
void beatStrip::showRowMenu (juce::Component& target)
{
    AsyncPopupMenu::show (makeRowMenu(), juce::PopupMenu::Options().withTargetComponent (&target),
                          *this, &beatStrip::menuOpen, &beatStrip::rowMenuItemChosen);
}

void beatStrip::rowMenuItemChosen (int itemId)
{
    switch (itemId)
    {
        case rotateLeftItem:  tools.rotate (true); break;
        case rotateRightItem: tools.rotate (false); break;
        case invertItem:      tools.invert(); break;
        case allOnItem:       tools.allOn(); break;
        case clearItem:       tools.clear(); break;
        case copyItem:        RowTools::clipboard() = tools.copy(); return;   // nothing changed

        case ownLengthsItem:
            edits.apply ("each beat its own length",
                         { { ParameterIds::lengthPerBeat (rhythmIndex), lengthPerBeatValue.load() >= 0.5f ? 0.0f : 1.0f } });
            break;

        case pasteItem:
            // Tested again because this method can be called with the item whatever the menu
            // showed as enabled.
            if (! RowTools::clipboard().has_value())
                return;

            tools.paste (*RowTools::clipboard());
            break;

        default:
        {
            // Undoes the menu's encoding: 1503 gives 503 / 100 = 5 hits and 503 % 100 = rotation
            // 3.
            const auto hits = (itemId - euclideanItems) / 100;
            const auto rotation = (itemId - euclideanItems) % 100;

            // A dismissed menu's 0 ends here, being below euclideanItems. The other tests use the
            // beat count of this moment, which may have shrunk since the menu was built.
            if (itemId < euclideanItems || hits > tools.visibleBeats() || rotation >= tools.visibleBeats())
                return;

            tools.euclideanFill (hits, rotation);
            break;
        }
    }
}
