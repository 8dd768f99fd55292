#include "formant_editor/DebugPanelWindow.h"

DebugPanelWindow::DebugPanelWindow (Torvin_HalcyraAudioProcessor& processor, juce::Slider& vowelSlider)
    : DocumentWindow ("Edit Formants", juce::Colour (0xff808080), DocumentWindow::closeButton, true),
      panel (processor, vowelSlider)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&panel, true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void DebugPanelWindow::closeButtonPressed()
{
    setVisible (false);
}
