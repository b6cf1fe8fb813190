#include "tools/render/RenderCommand.h"

#include <iostream>

int main (int argc, char* argv[])
{
    // The render runs the engine alone: no processor, no message manager, no display.
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return RenderCommand::run (arguments, std::cout, std::cerr);
}
