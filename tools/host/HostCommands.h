#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host tool's commands. Each returns a process exit code. */
namespace HostCommands
{
    int info (juce::AudioPluginInstance&, const juce::PluginDescription&);
    int render (juce::AudioPluginInstance&, const juce::StringPairArray& options);
    int saveState (juce::AudioPluginInstance&, const juce::StringPairArray& options);
    int screenshot (juce::AudioPluginInstance&, const juce::StringPairArray& options);

    /** A path given on the command line, relative to the working directory. */
    juce::File fileArgument (const juce::String& path);
    /** The --rate and --block options, with their defaults. */
    double sampleRateOption (const juce::StringPairArray& options);
    int blockSizeOption (const juce::StringPairArray& options);

    /** Applies --state, --raw-state and --set options; false (with a message) on failure. */
    bool applyStartOptions (juce::AudioPluginInstance&, const juce::StringPairArray& options, juce::String& error);
}
