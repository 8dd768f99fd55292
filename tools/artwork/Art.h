#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

// Draws the instrument's artwork. All coordinates are screen pixels unless a
// name says otherwise; images are rendered at twice the screen size.
namespace art
{
using namespace juce;

//============================================================================== palette
namespace palette
{
    const Colour baseTop      { 0xff1b2125 };
    const Colour baseBottom   { 0xff111417 };
    const Colour cardTop      { 0xff283036 };
    const Colour cardBottom   { 0xff1f262b };
    const Colour cardEdge     { 0xff0a0d0f };
    const Colour inset        { 0xff0f1316 };
    const Colour readout      { 0xff0c1013 };
    const Colour tick         { 0xff7d8a94 };
    const Colour accent       { 0xfff28c28 };
    const Colour accentDark   { 0xffb8600f };
    const Colour hairline     { 0xff3a454d };
}

//============================================================================== image helpers
Image newImage (int pixelWidth, int pixelHeight);
void gaussianBlur (Image& image, float sigmaPixels);
float hash01 (int x, int y, uint32 seed);

/** Adds fine grain plus faint horizontal brushing to every opaque pixel. */
void addGrain (Image& image, float amount, uint32 seed);

/** Renders colour(r, theta) around (cx, cy) with 4x4 supersampling and blends it over the image.
    r is in pixels, theta in radians clockwise from straight up. */
void renderRadial (Image& image, float cx, float cy, float maxRadius,
                   const std::function<Colour (float r, float theta)>& colourAt);

/** Graphics in screen units over an image of scale x the size, with blurred-shadow helpers. */
struct Canvas
{
    /** The image's size is given in pixels; scale = pixels per screen pixel. */
    Canvas (int pixelWidth, int pixelHeight, float scale);

    Image image;
    float scale;
    std::unique_ptr<Graphics> g;

    void dropShadow (const Path& shape, float sigma, Point<float> offset, Colour colour);
    void innerShadow (const Path& shape, float sigma, Point<float> offset, Colour colour);

    /** Draws an image given in pixels of this canvas at the pixel position. */
    void drawPixels (const Image& pixels, int pixelX, int pixelY);
};

Path roundedRect (Rectangle<float> r, float corner);

//============================================================================== shared pieces
void paintBase (Canvas& c, Rectangle<float> area, uint32 seed);
void drawCard (Canvas& c, Rectangle<float> r, float corner = 6.0f);
void drawInset (Canvas& c, Rectangle<float> r, float corner = 4.0f);
void drawReadout (Canvas& c, Rectangle<float> r);

/** A recessed well and a scale of ticks around a knob drawn knobRadius across (screen radius). */
void drawKnobSocket (Canvas& c, Point<float> centre, float knobRadius);

//============================================================================== artwork
Image makeKnob();
Image makeKnobSocket();
Image makeGrooveHorizontal();
Image makeGrooveVertical();
Image makeThumb();
Image makeLed (bool lit);
Image makeTriangle();
Image makeTriangleShadow();
Image makeAdvancedButton();
Image makeSettingsButton();
Image makeUrlButton();
Image makeLfoGroove();
Image makeLfoThumb();
Image makeDebugGroove();
Image makeDebugThumb();

Image makeMainBackground();
Image makeLeftBackground();
Image makeRightBackground();
Image makeLfoBackground (float envelopeTextWidth);
Image makeDebugBackground();

//============================================================================== editor geometry (screen pixels)
namespace layout
{
    constexpr float knobScale = 0.45f;          // main knobs drawn at 0.45 of the 140 px image
    constexpr float lfoKnobScale = 0.375f;
    constexpr float knobSkirt = 57.0f;          // skirt radius inside the 140 px knob image

    // Rotary area of a 80 x 92 knob with its 22 px text box below: centre = (x + 40, y + 35).
    inline Point<float> knobCentre (float x, float y) { return { x + 40.0f, y + 35.0f }; }
    inline Rectangle<float> knobTextBox (float x, float y) { return { x, y + 70.0f, 80.0f, 22.0f }; }

    struct KnobPos { float x, y; };
    const KnobPos mainKnobs[] = { { 30, 80 }, { 130, 80 }, { 250, 80 }, { 460, 80 }, { 560, 80 }, { 660, 80 },
                                  { 30, 247 }, { 130, 247 }, { 460, 247 }, { 560, 247 }, { 660, 247 } };
    const KnobPos rightKnobs[] = { { 16, 80 }, { 16, 247 } };
    const KnobPos leftKnob { 15, 248 };

    // LFO window: knob columns at w + 50, w + 121, w + 192 (w = width of "Envelope" at 15 px).
    inline float lfoKnobX (float envelopeTextWidth, int i) { return std::ceil (envelopeTextWidth) + 50.0f + 71.0f * (float) i; }
}

//============================================================================== mock
/** Composes the editor (both panels open, and closed) and the two windows from the images, for review. */
void writeMock (const std::map<String, Image>& images, const File& regularFont, const File& boldFont,
                float envelopeTextWidth, const File& outputFolder);
}
