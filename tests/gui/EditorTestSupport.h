#pragma once

#include "gui/PluginEditor.h"
#include "app/OstinalPlugin.h"
#include "support/SystemMessageQueue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace EditorTestSupport
{
    // Every component of type T below `root`, depth first, in child order.
    template <typename T>
    std::vector<T*> findAll (juce::Component& root)
    {
        std::vector<T*> found;
        for (auto* child : root.getChildren())
        {
            if (auto* match = dynamic_cast<T*> (child))
                found.push_back (match);
            for (auto* deeper : findAll<T> (*child))
                found.push_back (deeper);
        }
        return found;
    }

    template <typename T>
    T& findOne (juce::Component& root)
    {
        auto found = findAll<T> (root);
        if (found.size() != 1)
            throw std::runtime_error ("expected exactly one component of the type");
        return *found.front();
    }

    // How much pink a pixel holds when pink was drawn over the plum background: 0 for plum,
    // 1 for pink, the coverage or opacity in between (read from the red channel, where the
    // two colours differ most).
    inline float pinkShare (juce::Colour c)
    {
        constexpr float plumRed = 0x5c, pinkRed = 0xf7;
        return (c.getRed() - plumRed) / (pinkRed - plumRed);
    }

    inline juce::Image render (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    // Dispatches queued messages until `done` holds or the time runs out.
    inline bool pumpMessagesUntil (const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (! done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            juce::dispatchNextMessageOnSystemQueue (true);
        }
        return true;
    }

    inline void pumpPendingMessages()
    {
        pumpMessagesUntil ([] { return false; }, std::chrono::milliseconds (100));
    }

    // A host state block that carries the default state under another preset name.
    inline juce::MemoryBlock stateBlockNamed (const juce::String& presetName)
    {
        OstinalAudioProcessor source;
        auto tree = source.getParameterTree()->copyState();
        juce::ValueTree nameChild ("nameTree");
        nameChild.setProperty (presetName, 0, nullptr);
        tree.removeChild (0, nullptr);
        tree.addChild (nameChild, 0, nullptr);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
        return block;
    }

    inline void restore (OstinalAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    inline std::unique_ptr<juce::AudioProcessorEditor> openEditor (OstinalPlugin& processor)
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    }
}
