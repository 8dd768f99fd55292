#pragma once

#include "formant_editor/DebugPanel.h"
#include "platform/HidingWindow.h"

/** The "Edit Formants" pop-up; whoever opens it gives it its place (showAt). Its close button
    only hides it. */
class DebugPanelWindow : public HidingWindow
{
public:
    DebugPanelWindow (Torvin_HalcyraAudioProcessor& processor, juce::Slider& vowelSlider);

    DebugPanel panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugPanelWindow)
};
