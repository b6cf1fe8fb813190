// Renders the editor, software-rendered at scale 1, into a PNG file: for the default state,
// for a preset file, or for a host state block (the bytes a host stores for the plug-in).
//
//   ostinal_snapshot OUTPUT.png
//   ostinal_snapshot OUTPUT.png --preset FILE.ostnl
//   ostinal_snapshot OUTPUT.png --state BLOCK.bin

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
    int usage()
    {
        std::cerr << "usage: ostinal_snapshot OUTPUT.png [--preset FILE.ostnl | --state BLOCK]\n";
        return 2;
    }

    // A preset file holds the same XML tree as a host state block, so it is restored
    // through the same path, wrapped into a block.
    bool restore (OstinalAudioProcessor& processor, const juce::String& option, const juce::File& input)
    {
        juce::MemoryBlock block;

        if (option == "--state")
        {
            if (! input.loadFileAsData (block))
                return false;
        }
        else
        {
            const auto xml = juce::parseXML (input);
            if (xml == nullptr)
                return false;
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        }

        const auto before = processor.getParameterTree()->state;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        return processor.getParameterTree()->state != before;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return usage();

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor processor;

    if (argc == 4)
    {
        const juce::String option (argv[2]);
        if (option != "--preset" && option != "--state")
            return usage();

        const auto input = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        if (! restore (processor, option, input))
        {
            std::cerr << "ostinal_snapshot: " << input.getFullPathName() << " holds no state the plug-in accepts\n";
            return 1;
        }
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! stream.setPosition (0) || stream.truncate().failed()
        || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "ostinal_snapshot: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
