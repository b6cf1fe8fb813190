// The standalone app's transport strip: shown only in the standalone app, it drives the free
// clock and shows what the clock holds.

#include "EditorTestSupport.h"
#include "pattern/ParameterIds.h"
#include "gui/TransportStrip.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    // Processors made in its scope are made as the given wrapper makes them.
    struct MadeAs
    {
        // The type is a static setting that the processor's constructor reads. It stays in force
        // until changed, so the destructor puts it back for processors made later.
        explicit MadeAs (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
        ~MadeAs() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
    };

    // Commits a typed entry through the box's own editor, as a user's Return would.
    void type (juce::Label& box, const juce::String& text)
    {
        // The text editor exists only while the label is being edited, so showEditor comes first.
        // Passing false to hideEditor keeps the typed text instead of discarding it.
        box.showEditor();
        box.getCurrentTextEditor()->setText (text, false);
        box.hideEditor (false);
    }

    // Member order matters: standalone sets the wrapper type before t makes its processor, and
    // editor, declared last, is destroyed before the processor it belongs to. The type stays set
    // while the struct lives, so another processor made meanwhile is a standalone one too.
    struct StandaloneEditor
    {
        StandaloneEditor()
        {
            // With no play head there is no host transport to follow, and the block times come
            // from the free clock.
            t.processor->setPlayHead (nullptr);
            editor = openEditor (*t.processor);
        }

        TransportStrip& strip() { return findOne<TransportStrip> (*editor); }
        FreeClock& clock() { return t.processor->getFreeClock(); }

        MadeAs standalone { juce::AudioProcessor::wrapperType_Standalone };
        TestProcessor t;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

TEST (TransportStrip, ShownOnlyInTheStandaloneApp)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        bool shown;
        int height;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Undefined, false, 623 },
        { juce::AudioProcessor::wrapperType_VST3, false, 623 },
        { juce::AudioProcessor::wrapperType_LV2, false, 623 },
        { juce::AudioProcessor::wrapperType_Standalone, true, 623 + TransportStrip::height },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        MadeAs made (c.type);
        OstinalPlugin processor;
        auto editor = openEditor (processor);

        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 986, c.height));
        const auto strips = findAll<TransportStrip> (*editor);
        ASSERT_EQ (strips.size(), c.shown ? 1u : 0u);

        // The window keeps its size in the standalone app's window too.
        editor->setBoundsConstrained ({ 0, 0, 1278, 772 });
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 986, c.height));

        if (c.shown)
        {
            auto& strip = *strips.front();
            EXPECT_EQ (editor->getLocalArea (&strip, strip.getLocalBounds()), juce::Rectangle<int> (0, 623, 986, TransportStrip::height));

            // Below the rows: the window art above is where it always was.
            const auto image = render (*editor);
            // The first point lies five pixels above the strip and the second sixteen pixels into
            // it; both must show the same background colour.
            EXPECT_EQ (image.getPixelAt (500, 618), juce::Colour (0xff5c3959));
            EXPECT_EQ (image.getPixelAt (5, 623 + 16), juce::Colour (0xff5c3959));
        }
    }
}

TEST (TransportStrip, TypedTempoReachesTheFreeClock)
{
    struct Case
    {
        const char* typed;
        double bpm;
    };
    // The clock starts at 111, so an expected 111 means the entry was refused. A plain number out
    // of range is brought to the nearer limit, as 301 to 300 and 5 to 20, while -90 and 1e3 are
    // refused outright; 72.126 is rounded to two decimals.
    const Case cases[] = {
        { "96", 96.0 }, { "92.5", 92.5 }, { " 140 ", 140.0 }, { "300", 300.0 }, { "301", 300.0 }, { "5", 20.0 },
        { "abc", 111.0 }, { "", 111.0 }, { "-90", 111.0 }, { "1e3", 111.0 }, { "72.126", 72.13 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        StandaloneEditor app;
        app.clock().setTempo (111.0);
        app.strip().refresh();
        type (app.strip().tempoBox, c.typed);

        EXPECT_EQ (app.clock().getTempo(), c.bpm);
        // The block time is worked out as a block is processed, so one has to run before it is
        // read.
        app.t.block ({}, 512);
        EXPECT_EQ (app.t.processor->getBlockTime().bpm, c.bpm);

        // The box shows what the clock took, not what was typed.
        EXPECT_DOUBLE_EQ (app.strip().tempoBox.getText().getDoubleValue(), c.bpm);
    }
}

TEST (TransportStrip, TypedTimeSignatureReachesTheFreeClock)
{
    struct Case
    {
        const char* typed;
        TimeSignature meter;
        const char* shown;
    };
    // The meter set beforehand is 3/4, so that result marks a refused entry, after which the box
    // goes back to the old meter. Spaces around the numbers are accepted but not shown again.
    const Case cases[] = {
        { "7/8", { 7, 8 }, "7/8" }, { " 5 / 4 ", { 5, 4 }, "5/4" }, { "12/16", { 12, 16 }, "12/16" },
        { "7/3", { 3, 4 }, "3/4" }, { "0/4", { 3, 4 }, "3/4" }, { "33/4", { 3, 4 }, "3/4" }, { "5", { 3, 4 }, "3/4" },
        { "x/8", { 3, 4 }, "3/4" }, { "4.5/4", { 3, 4 }, "3/4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        StandaloneEditor app;
        app.clock().setMeter ({ 3, 4 });
        app.strip().refresh();
        type (app.strip().meterBox, c.typed);

        EXPECT_TRUE (app.clock().getMeter() == c.meter);
        EXPECT_EQ (app.strip().meterBox.getText(), c.shown);

        // Set before playback starts, it holds from the first bar.
        app.t.block ({}, 512);
        EXPECT_EQ (app.t.processor->getBlockTime().timeSignature, c.meter);
    }
}

TEST (TransportStrip, StopButtonEndsTheSoundingNotesAndPlayStartsAgain)
{
    StandaloneEditor app;
    auto& button = app.strip().playButton;
    EXPECT_EQ (button.getButtonText(), "stop");   // the app plays from launch

    // Four blocks make 2048 samples, short enough for the first notes to be still held when
    // playback stops.
    for (long long i = 0; i < 4; ++i)
        app.t.block ({}, 512, i);

    // triggerClick only posts the click, so the messages have to be pumped before the clock and
    // the button text change.
    button.triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (app.clock().isRunning());
    EXPECT_EQ (button.getButtonText(), "play");

    int offs = 0;
    // The note-offs come out with the first block processed after the stop.
    for (const auto& e : app.t.block ({}, 512, 4))
        offs += e.isNoteOff() ? 1 : 0;
    EXPECT_EQ (offs, 5);   // the five rows' first notes, still sounding
    EXPECT_FALSE (app.t.processor->getBlockTime().isPlaying);

    button.triggerClick();
    pumpPendingMessages();
    EXPECT_TRUE (app.clock().isRunning());
    EXPECT_EQ (button.getButtonText(), "stop");
    EXPECT_EQ (app.t.block ({}, 512, 5).size(), 5u);   // bar 1 again: five note-ons
}

TEST (TransportStrip, ShowsTheSettingsOfARestoredState)
{
    StandaloneEditor app;

    OstinalPlugin saved;
    saved.getFreeClock().setTempo (75.0);
    saved.getFreeClock().setMeter ({ 5, 4 });
    juce::MemoryBlock block;
    saved.getStateInformation (block);

    restore (*app.t.processor, block);
    // The strip takes up the restored settings through the message loop, so the test polls for up
    // to two seconds. Once the tempo shows, the meter must show as well.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return app.strip().tempoBox.getText() == "75"; }, std::chrono::seconds (2)));
    EXPECT_EQ (app.strip().meterBox.getText(), "5/4");
}
