#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Counts the parameter writes that reach the host, and any other change it is told of. */
struct WriteCounter : public juce::AudioProcessorListener
{
    explicit WriteCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~WriteCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++otherChanges; }

    juce::AudioProcessor& processor;
    int writes = 0;
    int otherChanges = 0;
};
