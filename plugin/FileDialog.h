#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Asks the user for one file to open or to save to, without blocking the message thread: the
// answer arrives later through the callback, on the message thread. The processor owns its
// dialog; tests replace it with one that answers at once.
class FileDialog
{
public:
    enum class Mode
    {
        open,
        save
    };

    struct Request
    {
        juce::String title;
        juce::File startFolder;
        juce::String filePattern;   // for example "*.ostnl"
        Mode mode = Mode::open;
    };

    // The chosen file, or juce::File() when the user cancelled.
    using Callback = std::function<void (const juce::File&)>;

    virtual ~FileDialog() = default;

    // Shows the dialog. A request made while another is still open replaces it, and the
    // earlier callback is never called. Once destroyed, a dialog calls no callback.
    virtual void launch (const Request& request, Callback onResult) = 0;
};
