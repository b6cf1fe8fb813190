#include "NativeFileDialog.h"

void NativeFileDialog::launch (const Request& request, Callback onResult)
{
    // Replacing the chooser closes an earlier one that is still open, without its callback.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.filePattern);

    const auto flags = juce::FileBrowserComponent::canSelectFiles
                       | (request.mode == Mode::save ? juce::FileBrowserComponent::saveMode
                                                     : juce::FileBrowserComponent::openMode);

    // The framework moves the callback out of the chooser before calling it, so the callback
    // may launch the next dialog, which destroys this chooser.
    chooser->launchAsync (flags, [onResult = std::move (onResult)] (const juce::FileChooser& finished)
    {
        onResult (finished.getResult());
    });
}
