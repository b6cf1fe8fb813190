// Renders the editor, software-rendered at scale 1, into a PNG file: for the default state,
// for a preset file, or for a host state block (the bytes a host stores for the plug-in), on
// the "beats" tab or, with --humanisation, on the "humanisation" tab.
//
//   ostinal_snapshot OUTPUT.png [--humanisation]
//   ostinal_snapshot OUTPUT.png --preset FILE.ostnl [--humanisation]
//   ostinal_snapshot OUTPUT.png --state BLOCK.bin [--humanisation]

#include "processor/EditorSettings.h"
#include "processor/EditorTab.h"
#include "app/OstinalPlugin.h"
#include "state/PresetFile.h"
#include "state/RegularFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
    int usage()
    {
        std::cerr << "usage: ostinal_snapshot OUTPUT.png [--preset FILE.ostnl | --state BLOCK] [--humanisation]\n";
        return 2;
    }

    // A preset file holds the same XML tree as a host state block, so it is restored
    // through the same path, wrapped into a block. Both are read by the plug-in's own readers.
    // Fails with the reason when the input cannot be read or holds no state the plug-in takes.
    juce::Result restore (OstinalAudioProcessor& processor, const juce::String& option, const juce::File& input)
    {
        juce::MemoryBlock block;

        if (option == "--state")
        {
            if (const auto loaded = RegularFile::read (input, block); loaded.failed())
                return loaded;
        }
        else
        {
            const auto reading = PresetFile::read (input);
            if (reading.xml == nullptr)
                return juce::Result::fail (reading.problem);
            juce::AudioProcessor::copyXmlToBinary (*reading.xml, block);
        }

        const auto before = processor.getParameterTree()->state;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        return processor.getParameterTree()->state != before ? juce::Result::ok()
                                                             : juce::Result::fail ("it holds no state the plug-in accepts");
    }
}

int main (int argc, char** argv)
{
    const auto humanisationTab = argc > 2 && juce::String (argv[argc - 1]) == "--humanisation";
    if (humanisationTab)
        --argc;

    if (argc != 2 && argc != 4)
        return usage();

    // The editor opens at the remembered tab: remembered here in a folder of this run's own,
    // so the user's editor settings stay as they are.
    struct ScratchFolder
    {
        ScratchFolder() { folder.createDirectory(); }
        ~ScratchFolder() { folder.deleteRecursively(); }
        const juce::File folder = juce::File::createTempFile ("settings");
    } settings;
    EditorSettings::setFolder (settings.folder);
    EditorTab::remember (humanisationTab ? EditorTab::Tab::humanisation : EditorTab::Tab::beats);

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalPlugin processor;

    if (argc == 4)
    {
        const juce::String option (argv[2]);
        if (option != "--preset" && option != "--state")
            return usage();

        const auto input = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        if (const auto restored = restore (processor, option, input); restored.failed())
        {
            std::cerr << "ostinal_snapshot: cannot take " << input.getFullPathName() << ": " << restored.getErrorMessage() << "\n";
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
