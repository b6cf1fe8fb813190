#include "HostedBundle.h"

#include <cstring>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

namespace
{
    // The file the framework scans for a bundle: the module inside it on Windows (a bundle
    // folder's own path finds nothing there), the folder elsewhere.
    juce::File scannedFile (const juce::File& bundle)
    {
       #if JUCE_WINDOWS
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
       #else
        return bundle;
       #endif
    }

    // Loads the module with the system loader, which says why when it cannot (a DLL it imports
    // is missing, a wrong architecture); the framework only reports that nothing was found.
    juce::String loaderProblem (const juce::File& module)
    {
       #if JUCE_WINDOWS
        const auto path = module.getFullPathName();

        if (auto* handle = LoadLibraryW (path.toWideCharPointer()))
        {
            FreeLibrary (handle);
            return {};
        }

        const auto error = GetLastError();
        wchar_t* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        const auto message = length > 0 ? juce::String (text, length).trim() : juce::String();
        LocalFree (text);
        return "the system loader refused " + path + " (error " + juce::String (static_cast<int> (error)) + "): " + message;
       #else
        juce::ignoreUnused (module);
        return {};
       #endif
    }
}

HostedBundle HostedBundle::load (const juce::File& bundle, juce::String& error)
{
    HostedBundle hosted;

    if (! bundle.isDirectory())
    {
        error = "no VST3 bundle at " + bundle.getFullPathName();
        return hosted;
    }

    const auto scanned = scannedFile (bundle);

    if (const auto problem = loaderProblem (scanned); problem.isNotEmpty())
    {
        error = problem;
        return hosted;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, scanned.getFullPathName());

    if (types.isEmpty())
    {
        error = scanned.getFullPathName() + " holds no loadable VST3 plug-in";
        return hosted;
    }

    hosted.description = *types[0];
    hosted.plugin = format.createInstanceFromDescription (hosted.description, 48000.0, 512, error);

    if (hosted.plugin == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated";

    return hosted;
}

bool restoreState (juce::AudioPluginInstance& plugin, const juce::File& from)
{
    juce::MemoryBlock bytes;

    if (! from.loadFileAsData (bytes))
        return false;

    if (bytes.getSize() < 4 || std::memcmp (bytes.getData(), "VC2!", 4) != 0)
    {
        // A preset: its XML becomes the plug-in's own state block, which the framework's VST3
        // hosting takes inside its state XML as the component's state.
        const auto preset = juce::parseXML (bytes.toString());

        if (preset == nullptr)
            return false;

        juce::MemoryBlock pluginState;
        juce::AudioProcessor::copyXmlToBinary (*preset, pluginState);
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
        bytes.reset();
        juce::AudioProcessor::copyXmlToBinary (hostState, bytes);
    }

    plugin.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    return true;
}
