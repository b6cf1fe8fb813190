#pragma once

namespace juce
{
    // The framework's own message-loop step on Linux (its plug-in client declares it the same
    // way); dispatches one pending message, or returns false at once if there is none. Tests
    // have no modal loop of their own.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
