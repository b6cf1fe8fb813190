#include "EditorFeed.h"

#include "pattern/ParameterIds.h"
#include "processor/PluginProcessor.h"

EditorFeed::EditorFeed (OstinalAudioProcessor& p, EditHistory& h)
    : processor (p),
      history (h),
      editorParameters (*p.getParameterTree()),
      reloadSignal (editorParameters.live (ParameterIds::loadSaveState)),
      replacementsSeen (p.getNumStateReplacements())
{
    // The components about to subscribe read the state as it is now: a replacement made
    // while no editor was open needs no delivery, only its signal cleared.
    takeStateReplacement();

    // The pads subscribe to about two values each, some 11,000 in all: room for one per
    // parameter keeps the list from being copied as it grows.
    valueSubscriptions.reserve ((size_t) p.getParameters().size());
    history.addListener (this);
}

EditorFeed::~EditorFeed()
{
    history.removeListener (this);
}

void EditorFeed::onValueChange (const juce::String& parameterId, std::function<void()> show)
{
    onValueChange (editorParameters.live (parameterId), std::move (show));
}

void EditorFeed::onValueChange (const std::atomic<float>& live, std::function<void()> show)
{
    valueSubscriptions.push_back ({ &live, live.load(), std::move (show) });
}

void EditorFeed::onStateReplaced (std::function<void()> show)
{
    replacementSubscriptions.push_back (std::move (show));
}

void EditorFeed::onPlayhead (std::function<void (const PlayheadState&)> show)
{
    playheadSubscriptions.push_back (std::move (show));
}

void EditorFeed::deliver()
{
    if (takeStateReplacement())
        deliverReplacement();
    else
        deliverChangedValues();

    for (auto& show : playheadSubscriptions)
        show (processor.getPlayhead());
}

void EditorFeed::apply (const juce::String& name, const std::vector<Change>& changes)
{
    history.apply (name, changes);
    deliverChangedValues();
}

bool EditorFeed::takeStateReplacement()
{
    const auto replacements = processor.getNumStateReplacements();

    // Both +0.0 and -0.0 mean "nothing reloaded". A plain store into the live value: the
    // host is not told, and the parameter's stored value keeps the raised 1.
    const auto raised = reloadSignal.load() != 0.0f;

    if (replacements == replacementsSeen && ! raised)
        return false;

    replacementsSeen = replacements;

    if (raised)
        reloadSignal.store (0.0f);

    return true;
}

void EditorFeed::deliverReplacement()
{
    for (auto& subscription : valueSubscriptions)
    {
        subscription.delivered = subscription.live->load();
        subscription.show();
    }

    for (auto& show : replacementSubscriptions)
        show();
}

void EditorFeed::deliverChangedValues()
{
    for (auto& subscription : valueSubscriptions)
    {
        const auto now = subscription.live->load();

        if (now != subscription.delivered)
        {
            subscription.delivered = now;
            subscription.show();
        }
    }
}
