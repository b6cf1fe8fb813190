#pragma once

#include "editing/FileDialog.h"

#include <vector>

// Answers every request at once as the test chose (juce::File() is a cancel) and records what
// was asked and told.
class ScriptedFileDialog : public FileDialog
{
public:
    void launch (const Request& request, Callback onResult) override
    {
        requests.push_back (request);
        onResult (answer);
    }

    void ask (const Question& question, Answer onAnswer) override
    {
        questions.push_back (question);
        onAnswer (yes);
    }

    void tell (const juce::String& title, const juce::String& message) override
    {
        messages.push_back (title + ": " + message);
    }

    juce::File answer;
    bool yes = true;
    std::vector<Request> requests;
    std::vector<Question> questions;
    std::vector<juce::String> messages;
};
