#include "support/RenderedFileReading.h"

#include "processor/FactoryPatterns.h"
#include "tools/render/RenderCommand.h"

#include <sstream>

// Every factory pattern, the older presets of tests/state/fixtures and the default pattern,
// rendered by the tool under three transports (with the pattern's own seed and with others),
// and compared byte for byte with the reference files in tests/tools/renders. The reference
// files were written by the render tool while it still played a whole plug-in processor, so
// they hold what the plug-in itself plays.
TEST (ReferenceRenders, EveryFactoryPatternAndOlderPresetRendersTheReferenceFile)
{
    const auto source = juce::File (OSTINAL_SOURCE_DIR);
    const auto references = source.getChildFile ("tests/tools/renders");

    std::vector<std::pair<juce::String, juce::File>> inputs { { "default", juce::File() } };
    for (const auto& name : FactoryPatterns::names())
        inputs.push_back ({ name, source.getChildFile ("presets/factory/" + name + ".ostnl") });
    for (const auto* name : { "before_probability", "before_live_input" })
        inputs.push_back ({ name, source.getChildFile ("tests/state/fixtures/" + juce::String (name) + ".ostnl") });

    const std::pair<const char*, juce::StringArray> transports[] = {
        { "16_bars", { "--bars", "16" } },
        { "7_8_seed_7", { "--bars", "8", "--tempo", "96", "--time-signature", "7/8", "--sample-rate", "44100",
                          "--block-size", "100", "--seed", "7" } },
        { "3_4_block_37", { "--bars", "6", "--tempo", "171.5", "--time-signature", "3/4", "--block-size", "37",
                            "--seed", "2000000000" } },
    };

    ScratchFolder scratch;
    auto compared = 0;

    for (const auto& [name, preset] : inputs)
    {
        for (const auto& [transport, options] : transports)
        {
            const auto fileName = name + "__" + transport + ".mid";
            SCOPED_TRACE (fileName);

            auto arguments = options;
            if (preset != juce::File())
                arguments.addArray ({ "--preset", preset.getFullPathName() });
            arguments.add (scratch[fileName.toRawUTF8()].getFullPathName());

            std::ostringstream out, err;
            ASSERT_EQ (RenderCommand::run (arguments, out, err), RenderCommand::succeeded) << err.str();

            const auto reference = references.getChildFile (fileName);
            ASSERT_TRUE (reference.existsAsFile());
            EXPECT_TRUE (scratch[fileName.toRawUTF8()].hasIdenticalContentTo (reference));
            ++compared;
        }
    }

    // Every reference file was compared: none is left over from a pattern that was removed.
    EXPECT_EQ (references.getNumberOfChildFiles (juce::File::findFiles, "*.mid"), compared);
}
