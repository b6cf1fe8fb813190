#pragma once

#include "FileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The operating system's file chooser through the framework's asynchronous chooser, and the
// framework's alert windows for questions and messages: a modal loop inside a plug-in can
// hang its host, so nothing here waits for the user. The dialog owns what it shows: destroying
// it closes the window it has open, without an answer.
class NativeFileDialog : public FileDialog
{
public:
    void launch (const Request& request, Callback onResult) override;
    void ask (const Question& question, Answer onAnswer) override;
    void tell (const juce::String& title, const juce::String& message) override;

private:
    // Shows an alert window (buttons 1 for yes, 0 for no or close) in place of anything shown.
    void showAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onClose);

    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<juce::AlertWindow> alert;
};
