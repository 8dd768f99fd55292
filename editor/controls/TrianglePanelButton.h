#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The triangle at a side edge of the editor that opens and closes a side panel.
    It points towards where its panel opens, and back while it is open; only the
    triangle itself takes the mouse. */
class TrianglePanelButton : public juce::Button
{
public:
    /** flipped mirrors the drawing: true for the button at the left edge. */
    explicit TrianglePanelButton (bool flipped);

    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

protected:
    juce::Image triangleImage;
    juce::Image triangleShadowImage;
    bool flipped = false;

private:
    /** Where the triangle image is drawn; the whole bounds without the image. */
    juce::Rectangle<float> getTriangleArea() const;
    static void drawTriangleImage (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                                   bool mirrored, bool fillAlphaWithBrush);
    void drawTrianglePath (juce::Graphics& g, bool isHighlighted, bool pointsLeft);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrianglePanelButton)
};
