#include "NativeFileDialog.h"

void NativeFileDialog::launch (const Request& request, Callback onResult)
{
    // Replacing the chooser closes an earlier one that is still open, without its callback.
    alert.reset();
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

void NativeFileDialog::ask (const Question& question, Answer onAnswer)
{
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> window (look.createAlertWindow (question.title, question.message, question.yesText, "cancel", {},
                                                                       juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
    showAlert (std::move (window), [onAnswer = std::move (onAnswer)] (int button) { onAnswer (button == 1); });
}

void NativeFileDialog::tell (const juce::String& title, const juce::String& message)
{
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> window (look.createAlertWindow (title, message, "ok", {}, {},
                                                                       juce::MessageBoxIconType::WarningIcon, 1, nullptr));
    showAlert (std::move (window), [] (int) {});
}

void NativeFileDialog::showAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onClose)
{
    chooser.reset();
    alert = std::move (window);

    // The framework calls back even for a window deleted while it was shown (replaced, or
    // closed with this dialog): such a window answers nothing.
    auto closed = [this, shown = juce::Component::SafePointer<juce::AlertWindow> (alert.get()), onClose = std::move (onClose)] (int button)
    {
        if (shown == nullptr)
            return;

        const auto answered = std::move (alert);   // closes the window
        onClose (button);
    };

    alert->enterModalState (true, juce::ModalCallbackFunction::create (std::move (closed)), false);
}
