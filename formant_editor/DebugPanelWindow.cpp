/*
 * Wraps a DebugPanel member in a HidingWindow and installs it unowned, because the window's own
 * member destruction ends it.
 */
#include "formant_editor/DebugPanelWindow.h"

DebugPanelWindow::DebugPanelWindow (Torvin_HalcyraAudioProcessor& processor, juce::Slider& vowelSlider)
    : HidingWindow ("Edit Formants", juce::Colour (0xff808080)),
      panel (processor, vowelSlider)
{
    installContent (&panel, false);
}
