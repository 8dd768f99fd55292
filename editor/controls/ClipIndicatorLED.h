#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The clip lamp: polls the audio thread's clip flag every 33 ms and repaints only when it changes. */
class ClipIndicatorLED : public juce::Component,
                         public juce::Timer
{
public:
    /** The flag is not owned and must outlive the lamp. */
    explicit ClipIndicatorLED (const std::atomic<bool>* flag);
    ~ClipIndicatorLED() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

protected:
    juce::Image ledOffImage;
    juce::Image ledOnImage;
    const std::atomic<bool>* clipFlag = nullptr;
    bool lit = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipIndicatorLED)
};
