#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Asks the user for one file to open or to save to, or a yes-or-no question, and tells the user
// what went wrong, without blocking the message thread: an answer arrives later through the
// callback, on the message thread. The file actions own their dialog; tests replace it with one
// that answers at once.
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

    // Shows the dialog. A request (launch, ask or tell) made while another is still open
    // replaces it, and the earlier callback is never called. Once destroyed, a dialog calls no
    // callback.
    virtual void launch (const Request& request, Callback onResult) = 0;

    struct Question
    {
        juce::String title;
        juce::String message;
        juce::String yesText;   // the button that answers yes, for example "replace"
    };

    // True for yes; false for no, and when the user closed the question.
    using Answer = std::function<void (bool)>;

    virtual void ask (const Question& question, Answer onAnswer) = 0;

    // Shows a message (an action that failed, and why) until the user closes it.
    virtual void tell (const juce::String& title, const juce::String& message) = 0;
};
