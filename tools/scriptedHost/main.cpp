#include "HostedBundle.h"
#include "PlayScript.h"
#include "tests/support/SystemMessageQueue.h"

#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

// Loads a VST3 bundle as a host does and prints what it learns, so that two builds of the
// plug-in (Linux, and Windows under Wine) can be compared byte for byte:
//
//   ostinal-scripted-host BUNDLE describe
//       identity, then every parameter in order: index, ID, name, default (the float's bits
//       and the plug-in's text for it)
//   ostinal-scripted-host BUNDLE resave IN OUT
//       restores the state IN (a state block or a preset's XML) and saves the state to OUT
//   ostinal-scripted-host BUNDLE play SCRIPT [IN]
//       restores IN when given, plays the script (PlayScript.h) and prints every MIDI event
//   ostinal-scripted-host BUNDLE editor READY
//       opens the editor in a window at the screen's top left; once it has been up for three
//       seconds, writes its size ("986x623") to the file READY, and closes when READY is
//       removed (a screenshot taken) or after a minute
//
// Relative paths are taken from the current folder. Exits with 1 and a reason on stderr when
// the bundle does not load or an argument is wrong.
namespace
{
    int usage()
    {
        std::cerr << "usage: ostinal-scripted-host BUNDLE describe | resave IN OUT | play SCRIPT [IN] | editor READY\n";
        return 2;
    }

    juce::File argumentFile (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
    }

    int fail (const juce::String& reason)
    {
        std::cerr << "ostinal-scripted-host: " << reason << "\n";
        return 1;
    }

    std::string floatBits (float value)
    {
        juce::uint32 bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        std::ostringstream text;
        text << std::hex << std::setw (8) << std::setfill ('0') << bits;
        return text.str();
    }

    int describe (const HostedBundle& hosted)
    {
        const auto& plugin = *hosted.plugin;
        std::cout << "name " << plugin.getName() << "\n"
                  << "vendor " << hosted.description.manufacturerName << "\n"
                  << "version " << hosted.description.version << "\n"
                  << "category " << hosted.description.category << "\n"
                  << "instrument " << (hosted.description.isInstrument ? "yes" : "no") << "\n"
                  << "midi " << (plugin.acceptsMidi() ? "in" : "no-in") << " " << (plugin.producesMidi() ? "out" : "no-out") << "\n"
                  << "audio " << plugin.getTotalNumInputChannels() << " in " << plugin.getTotalNumOutputChannels() << " out\n"
                  << "parameters " << plugin.getParameters().size() << "\n";

        for (auto* parameter : plugin.getParameters())
        {
            const auto* hostedParameter = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter);
            const auto defaultValue = parameter->getDefaultValue();
            std::cout << parameter->getParameterIndex()
                      << " " << (hostedParameter != nullptr ? hostedParameter->getParameterID() : juce::String ("-"))
                      << " \"" << parameter->getName (100) << "\""
                      << " " << floatBits (defaultValue)
                      << " \"" << parameter->getText (defaultValue, 100) << "\"\n";
        }

        return 0;
    }

    int resave (juce::AudioPluginInstance& plugin, const juce::File& in, const juce::File& out)
    {
        if (! restoreState (plugin, in))
            return fail ("cannot read the state " + in.getFullPathName());

        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);

        if (! out.replaceWithData (saved.getData(), saved.getSize()))
            return fail ("cannot write " + out.getFullPathName());

        return 0;
    }

    int play (juce::AudioPluginInstance& plugin, const juce::File& scriptFile, const juce::File* state)
    {
        if (! scriptFile.existsAsFile())
            return fail ("no script at " + scriptFile.getFullPathName());

        juce::String error;
        const auto script = PlayScript::parse (scriptFile.loadFileAsString(), error);

        if (error.isNotEmpty())
            return fail (scriptFile.getFileName() + ", " + error);

        if (state != nullptr && ! restoreState (plugin, *state))
            return fail ("cannot read the state " + state->getFullPathName());

        script.play (plugin, std::cout);
        return 0;
    }

    int showEditor (juce::AudioPluginInstance& plugin, const juce::File& ready)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            return fail ("the plug-in made no editor");

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        const auto start = juce::Time::getMillisecondCounter();
        const auto elapsed = [start] { return juce::Time::getMillisecondCounter() - start; };
        bool announced = false;

        while (elapsed() < 60000 && ! (announced && ! ready.existsAsFile()))
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (10);

            if (! announced && elapsed() > 3000)
                announced = ready.replaceWithText (juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight()));
        }

        editor = nullptr;
        return announced ? 0 : fail ("cannot write " + ready.getFullPathName());
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();

    const juce::String command (argv[2]);
    const auto arguments = argc - 3;

    if (! ((command == "describe" && arguments == 0) || (command == "resave" && arguments == 2)
           || (command == "play" && (arguments == 1 || arguments == 2)) || (command == "editor" && arguments == 1)))
        return usage();

    juce::ScopedJuceInitialiser_GUI framework;
    juce::String error;
    auto hosted = HostedBundle::load (argumentFile (argv[1]), error);

    if (hosted.plugin == nullptr)
        return fail (error);

    if (command == "describe")
        return describe (hosted);

    if (command == "resave")
        return resave (*hosted.plugin, argumentFile (argv[3]), argumentFile (argv[4]));

    if (command == "editor")
        return showEditor (*hosted.plugin, argumentFile (argv[3]));

    const auto state = arguments == 2 ? argumentFile (argv[4]) : juce::File();
    return play (*hosted.plugin, argumentFile (argv[3]), arguments == 2 ? &state : nullptr);
}
