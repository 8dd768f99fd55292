/*
 * Draws a side-panel toggle as a triangle image with a faded shadow and a hover veil. When it
 * should point left, the image is mirrored horizontally by a transform. If the image is missing, a
 * filled path is drawn instead. getTriangleArea gives the image's scaled, centred rectangle, and
 * both hitTest and the fallback path use it, so the clickable area matches what is drawn.
 */
#include "editor/controls/TrianglePanelButton.h"

#include "editor/lookandfeel/EmbeddedResources.h"

namespace
{
    // Both the images and the hit area use 0.45 of the image's pixel size.
    constexpr float triangleScale = 0.45f;
}

TrianglePanelButton::TrianglePanelButton (bool shouldBeFlipped)
    : juce::Button ("panelToggle"),
      triangleImage (loadEmbeddedImage ("triangle_png")),
      triangleShadowImage (loadEmbeddedImage ("triangle_shadow_png")),
      flipped (shouldBeFlipped)
{
}

juce::Rectangle<float> TrianglePanelButton::getTriangleArea() const
{
    if (! triangleImage.isValid())
        return getLocalBounds().toFloat();

    // For example, a 40×60 image gives an 18×27 area, which sits at (6, 1.5) in a 30×30 button.
    const auto w = triangleScale * (float) triangleImage.getWidth();
    const auto h = triangleScale * (float) triangleImage.getHeight();
    return { 0.5f * (float) getWidth() - w * 0.5f, 0.5f * (float) getHeight() - h * 0.5f, w, h };
}

bool TrianglePanelButton::hitTest (int x, int y)
{
    // Clicks beside the triangle (its shadow included) belong to whatever lies below.
    const auto area = getTriangleArea();
    const auto px = (float) x;
    const auto py = (float) y;

    // The right and bottom edges are excluded from the hit area.
    return area.getX() <= px && px < area.getRight()
        && area.getY() <= py && py < area.getBottom();
}

void TrianglePanelButton::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    // The artwork's apex points right.
    const bool pointsLeft = getToggleState() != flipped;

    if (! triangleImage.isValid())
    {
        drawTrianglePath (g, isHighlighted, pointsLeft);
        return;
    }

    const auto centreX = 0.5f * (float) getWidth();
    const auto centreY = 0.5f * (float) getHeight();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (triangleShadowImage.isValid())
    {
        // The shadow falls below and a little towards the apex.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (0.6f);
        // The shadow is drawn first, so the triangle covers it. It is shifted 1.5 px towards the
        // apex and 4.5 px down.
        drawTriangleImage (g, triangleShadowImage, pointsLeft ? centreX - 1.5f : centreX + 1.5f, centreY + 4.5f,
                           pointsLeft, false);
    }

    drawTriangleImage (g, triangleImage, centreX, centreY, pointsLeft, false);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x40ffffff));
        // fillAlphaWithBrush paints the current colour through the image's alpha, so the veil
        // covers only the triangle's opaque pixels.
        drawTriangleImage (g, triangleImage, centreX, centreY, pointsLeft, true);
    }
}

void TrianglePanelButton::drawTriangleImage (juce::Graphics& g, const juce::Image& image, float centreX,
                                             float centreY, bool mirrored, bool fillAlphaWithBrush)
{
    if (! image.isValid())
        return;

    // A negative x scale mirrors the image about its left edge, so the translation uses sx as
    // well. For a 40 px wide image centred at x = 15, the translation is 15 + 9 = 24, so x = 0
    // maps to 24 and x = 40 maps to 6, which keeps the image centred.
    const auto sx = mirrored ? -triangleScale : triangleScale;
    const juce::AffineTransform transform (sx, 0.0f, centreX - sx * (float) image.getWidth() * 0.5f,
                                           0.0f, triangleScale, centreY - triangleScale * (float) image.getHeight() * 0.5f);

    g.drawImageTransformed (image, transform, fillAlphaWithBrush);
}

void TrianglePanelButton::drawTrianglePath (juce::Graphics& g, bool isHighlighted, bool pointsLeft)
{
    const auto r = getTriangleArea();

    juce::Path triangle;

    // The apex sits at the middle of the left edge, and the base runs along the right edge.
    if (pointsLeft)
    {
        triangle.startNewSubPath (r.getRight(), r.getY());
        triangle.lineTo (r.getX(), r.getCentreY());
        triangle.lineTo (r.getRight(), r.getBottom());
    }
    else
    {
        triangle.startNewSubPath (r.getX(), r.getY());
        triangle.lineTo (r.getRight(), r.getCentreY());
        triangle.lineTo (r.getX(), r.getBottom());
    }

    triangle.closeSubPath();

    g.setColour (isHighlighted ? juce::Colours::white : juce::Colours::lightgrey);
    g.fillPath (triangle);
}
