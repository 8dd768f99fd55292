/*
 * Writes four pictures of the whole editor, one per modulation source 1 to 4, each from a fresh
 * fixture with the wheel value at half, both side panels clicked open and the modulation controls
 * refreshed last.
 */
#include "Gallery.h"

#include "EditorHarness.h"

void Gallery::writeEditor (const juce::File& dir)
{
    // Each source of the modulation panel, with the wheel lamp lit.
    for (int source = 1; source <= 4; ++source)
    {
        EditorFixture f;
        f.processor.modWheelValue = 0.5f;
        f.processor.modSourceSelection = source;
        f.processor.PbDestSelection = source == 4 ? 2 : 1;
        f.e.timerCallback();
        f.e.clickPanelButton (f.e.leftPanelButton);
        f.e.clickPanelButton (f.e.rightPanelButton);
        f.e.updateModulationControls();
        save (snapshot (f.e), dir.getChildFile ("editor_source" + juce::String (source) + ".png"));
    }
}
