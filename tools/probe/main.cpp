/*
 * Checks that the bundle folder exists, scans it for plug-in descriptions, instantiates the first
 * one and prints what the description and the live instance report. Each step needs the result of
 * the one before, so a failure goes to the error stream and ends the run with status 1. Status 0
 * therefore means that the plug-in could be instantiated, not just found.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

// Loads a VST3 bundle through the VST3 interface, as a host does, and prints what a host
// learns about it. Usage: ostinal-probe [path/to/Ostinal.vst3] (default: ~/.vst3/Ostinal.vst3).
int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last: JUCE's message manager has to outlive the
    // format and the plug-in instance below.
    juce::ScopedJuceInitialiser_GUI framework;

    // getChildFile returns an absolute path as it stands, so the argument may be relative or
    // absolute.
    const auto bundle = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Ostinal.vst3");

    if (! bundle.isDirectory())
    {
        std::cerr << "ostinal-probe: no VST3 bundle at " << bundle.getFullPathName() << "\n";
        return 1;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        std::cerr << "ostinal-probe: " << bundle.getFullPathName() << " holds no loadable VST3 plug-in\n";
        return 1;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::cerr << "ostinal-probe: could not instantiate the plug-in: " << error << "\n";
        return 1;
    }

    std::cout << "bundle:     " << bundle.getFullPathName() << "\n"
              << "name:       " << plugin->getName() << "\n"
              << "vendor:     " << types[0]->manufacturerName << "\n"
              << "version:    " << types[0]->version << "\n"
              << "category:   " << types[0]->category << "\n"
              << "MIDI in/out: " << (plugin->acceptsMidi() ? "yes" : "no") << "/" << (plugin->producesMidi() ? "yes" : "no") << "\n"
              << "audio buses: " << plugin->getBusCount (true) << " in, " << plugin->getBusCount (false) << " out\n"
              << "parameters: " << plugin->getParameters().size() << "\n";
    return 0;
}
