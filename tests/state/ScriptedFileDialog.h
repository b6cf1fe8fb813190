#pragma once

#include "plugin/FileDialog.h"

#include <vector>

// Answers every request at once with the file the test chose (juce::File() is a cancel) and
// records what was asked.
class ScriptedFileDialog : public FileDialog
{
public:
    void launch (const Request& request, Callback onResult) override
    {
        requests.push_back (request);
        onResult (answer);
    }

    juce::File answer;
    std::vector<Request> requests;
};
