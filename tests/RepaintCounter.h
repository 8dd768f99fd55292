#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Counts the repaints a component asks for, without any window or display
    (install it with Component::setCachedComponentImage, which takes ownership). */
struct RepaintCounter : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                                { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override       { ++count; return false; }
    void releaseResources() override {}
    int count = 0;
};
