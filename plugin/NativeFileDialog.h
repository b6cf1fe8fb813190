#pragma once

#include "FileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The operating system's file chooser through the framework's asynchronous chooser: a modal
// loop inside a plug-in can hang its host, so nothing here waits for the user.
class NativeFileDialog : public FileDialog
{
public:
    void launch (const Request& request, Callback onResult) override;

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
