#include "Art.h"

#include <cmath>

namespace art
{
static float smoothstep (float e0, float e1, float x)
{
    const float t = jlimit (0.0f, 1.0f, (x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

static Colour grey (float lum, float alpha = 1.0f)
{
    // Graphite with a hint of the blue-grey of the widgets.
    return Colour::fromFloatRGBA (jlimit (0.0f, 1.0f, lum * 0.96f), jlimit (0.0f, 1.0f, lum),
                                  jlimit (0.0f, 1.0f, lum * 1.07f), alpha);
}

//============================================================================== knob
Image makeKnob()
{
    // 140 x 140 px, drawn at 0.45 and turned: everything but the pointer is round,
    // so the light does not turn with the knob.
    Canvas c (140, 140, 1.0f);
    const float cx = 70.0f, cy = 70.0f;
    const float skirt = layout::knobSkirt, gap = 49.5f, cap = 46.5f;

    Path disc;
    disc.addEllipse (cx - skirt, cy - skirt, skirt * 2, skirt * 2);
    c.dropShadow (disc, 4.0f, {}, Colours::black.withAlpha (0.85f));

    renderRadial (c.image, cx, cy, skirt + 1.0f, [=] (float r, float theta) -> Colour
    {
        if (r > skirt)
            return Colours::transparentBlack;

        const float edgeAlpha = jlimit (0.0f, 1.0f, skirt - r + 0.5f);

        if (r >= gap)
        {
            // Knurled skirt: fine ridges, a chamfer at the top, darker towards the outside.
            const float ridge = std::pow (0.5f + 0.5f * std::cos (theta * 36.0f), 1.5f);
            const float t = (r - gap) / (skirt - gap);
            float lum = 0.15f + 0.11f * ridge * (1.0f - 0.4f * t) - 0.06f * t * t;
            lum += 0.10f * std::exp (-std::pow ((r - (gap + 1.2f)) / 0.9f, 2.0f));
            lum += 0.07f * std::exp (-std::pow ((r - (skirt - 1.3f)) / 0.8f, 2.0f));
            return grey (lum, edgeAlpha);
        }

        if (r >= cap)
            return grey (0.05f);

        // Cap: spun metal, faint concentric rings, a bright bevel at its rim.
        const float rings = (hash01 ((int) (r * 3.0f), 0, 91) - 0.5f) * 0.022f
                          + 0.008f * std::sin (r * 1.7f);
        float lum = 0.235f - 0.045f * (r / cap) + rings;
        lum += 0.16f * std::exp (-std::pow ((r - (cap - 1.6f)) / 1.0f, 2.0f));
        lum -= 0.06f * smoothstep (cap - 0.8f, cap, r);
        return grey (lum);
    });

    auto& g = *c.g;

    // Pointer, straight up: an orange line from near the centre to the cap's rim.
    const Line<float> pointer (cx, cy - 14.0f, cx, cy - 40.0f);
    Path pointerPath;
    pointerPath.addLineSegment (pointer, 5.5f);
    pointerPath = pointerPath.createPathWithRoundedCorners (2.7f);
    c.dropShadow (pointerPath, 2.5f, {}, palette::accent.withAlpha (0.55f));
    g.setGradientFill (ColourGradient (Colour (0xffffb45c), cx, cy - 40.0f, palette::accent, cx, cy - 14.0f, false));
    g.fillPath (pointerPath);

    // A light notch on the skirt continues the pointer towards the scale.
    g.setColour (Colour (0xffd9dee3).withAlpha (0.85f));
    g.drawLine (cx, cy - gap - 1.0f, cx, cy - skirt + 1.5f, 3.0f);

    return c.image;
}

//============================================================================== grooves
static Image makeGroove (int pixelW, int pixelH, Rectangle<float> channel, float scale)
{
    Canvas c (pixelW, pixelH, scale);
    auto& g = *c.g;
    const float corner = jmin (channel.getWidth(), channel.getHeight()) * 0.5f;
    const auto shape = roundedRect (channel, corner);

    // Light lip below, then the dark channel with its inner shadow.
    g.setColour (Colours::white.withAlpha (0.07f));
    g.fillPath (roundedRect (channel.translated (0.0f, 0.8f).expanded (0.6f), corner + 0.6f));
    g.setColour (Colour (0xff07090b));
    g.fillPath (shape);
    c.innerShadow (shape, 1.2f, { 0.0f, 0.8f }, Colours::black);
    return c.image;
}

Image makeGrooveHorizontal()
{
    // 164 x 43 on screen; the thumb's centre travels 16..148.
    return makeGroove (328, 86, { 8.0f, 18.5f, 148.0f, 6.0f }, 2.0f);
}

Image makeGrooveVertical()
{
    // 43 x 129 on screen; the thumb's centre travels 11.5..117.5.
    return makeGroove (86, 258, { 18.5f, 5.0f, 6.0f, 119.0f }, 2.0f);
}

Image makeLfoGroove()
{
    // 258 x 31 px, drawn at 0.475: a slim track that leaves the LFO preview visible.
    return makeGroove (258, 31, { 6.0f, 12.5f, 246.0f, 6.0f }, 1.0f);
}

Image makeDebugGroove()
{
    // 15.5 x 231.5 on screen; the thumb's centre travels 8.75..222.75.
    return makeGroove (31, 463, { 6.0f, 6.0f, 3.5f, 219.5f }, 2.0f);
}

//============================================================================== thumbs
/** A horizontal pill centred in the image, shaded like a cylinder along its long axis
    so that it looks right either way up and turned a quarter turn. */
static Image makePill (int pixelW, int pixelH, float scale, Rectangle<float> body, bool gripLines)
{
    Canvas c (pixelW, pixelH, scale);
    auto& g = *c.g;
    const float corner = jmin (body.getHeight(), body.getWidth()) * 0.5f * (gripLines ? 0.45f : 1.0f);
    const auto shape = roundedRect (body, corner);

    c.dropShadow (shape, 1.6f, {}, Colours::black.withAlpha (0.9f));

    ColourGradient fill (Colour (0xff3c434a), body.getX(), body.getY(), Colour (0xff3c434a), body.getX(), body.getBottom(), false);
    fill.addColour (0.5, Colour (0xff6b747d));
    g.setGradientFill (fill);
    g.fillPath (shape);

    g.saveState();
    g.reduceClipRegion (shape);
    if (gripLines)
    {
        // Ridges across the cap, above and below the centre line.
        for (int i = 1; i <= 4; ++i)
            for (int side : { -1, 1 })
            {
                const float y = body.getCentreY() + (float) side * (2.2f + 2.6f * (float) i);
                g.setColour (Colours::black.withAlpha (0.45f));
                g.fillRect (body.getX() + 3.0f, y, body.getWidth() - 6.0f, 0.7f);
                g.setColour (Colours::white.withAlpha (0.10f));
                g.fillRect (body.getX() + 3.0f, y + 0.7f, body.getWidth() - 6.0f, 0.5f);
            }
    }
    g.restoreState();

    g.setColour (Colours::white.withAlpha (0.16f));
    g.strokePath (roundedRect (body.reduced (0.6f), corner - 0.6f), PathStrokeType (0.7f));
    g.setColour (Colour (0xff0b0d0f));
    g.strokePath (shape, PathStrokeType (0.6f));

    // The position mark along the long axis.
    const float inset = gripLines ? 2.5f : jmin (body.getHeight(), body.getWidth()) * 0.25f + 1.0f;
    const auto mark = Rectangle<float> (body.getX() + inset, body.getCentreY() - 0.9f, body.getWidth() - inset * 2, 1.8f);
    g.setColour (palette::accent.withAlpha (0.45f));
    g.fillRoundedRectangle (mark.expanded (0.6f), 1.5f);
    g.setColour (Colour (0xffffa850));
    g.fillRoundedRectangle (mark, 0.9f);
    return c.image;
}

Image makeThumb()
{
    // 32.5 x 25 on screen.
    return makePill (65, 50, 2.0f, { 2.75f, 5.0f, 27.0f, 15.0f }, false);
}

Image makeLfoThumb()
{
    // 26.5 x 24 on screen, shown turned: 24 x 26.5.
    return makePill (53, 48, 2.0f, { 3.0f, 5.5f, 20.5f, 13.0f }, false);
}

Image makeDebugThumb()
{
    // 29.5 x 46.5 on screen: a fader cap on a vertical track.
    return makePill (59, 93, 2.0f, { 2.75f, 3.5f, 24.0f, 39.5f }, true);
}

//============================================================================== lamp
Image makeLed (bool lit)
{
    // 100 x 100 px drawn at 50 x 50, but the lamp's 20 x 20 bounds cut it:
    // everything must fade out within 10 screen px of the centre.
    Canvas c (100, 100, 2.0f);
    auto& g = *c.g;
    const Point<float> centre (25.0f, 25.0f);
    const float bezel = 6.8f, lens = 5.2f;

    Path ring;
    ring.addEllipse (Rectangle<float> (bezel * 2, bezel * 2).withCentre (centre));
    c.dropShadow (ring, 0.8f, { 0.0f, 0.6f }, Colours::black.withAlpha (lit ? 0.4f : 0.8f));
    g.setGradientFill (ColourGradient (Colour (0xff4a525a), centre.x, centre.y - bezel,
                                       Colour (0xff14181b), centre.x, centre.y + bezel, false));
    g.fillPath (ring);

    const auto lensArea = Rectangle<float> (lens * 2, lens * 2).withCentre (centre);
    if (lit)
    {
        ColourGradient glass (Colour (0xfff6ffb0), centre.x - 1.0f, centre.y - 1.2f,
                              Colour (0xff8ed11a), centre.x + lens, centre.y + lens, true);
        glass.addColour (0.45, Colour (0xffd4ff3a));
        g.setGradientFill (glass);
    }
    else
    {
        ColourGradient glass (Colour (0xff2f4b1d), centre.x - 1.0f, centre.y - 1.2f,
                              Colour (0xff0f1d09), centre.x + lens, centre.y + lens, true);
        g.setGradientFill (glass);
    }
    g.fillEllipse (lensArea);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawEllipse (lensArea, 0.5f);

    // Reflection of a light above and to the left.
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (lit ? 0.7f : 0.32f), centre.x - 1.8f, centre.y - 3.0f,
                                       Colours::white.withAlpha (0.0f), centre.x - 0.5f, centre.y + 0.5f, false));
    g.fillEllipse (centre.x - 3.6f, centre.y - 4.0f, 5.2f, 3.4f);

    if (lit)
    {
        // Light spilling over the bezel and around it, gone at 20 px (10 screen px).
        c.g.reset();
        renderRadial (c.image, 50.0f, 50.0f, 20.0f, [=] (float r, float) -> Colour
        {
            const float start = lens * 2.0f - 0.5f;
            if (r < start || r >= 20.0f)
                return Colours::transparentBlack;
            const float t = (r - start) / (20.0f - start);
            return Colour (0xffd2ff48).withAlpha (0.8f * std::pow (1.0f - t, 1.8f));
        });
    }
    return c.image;
}

//============================================================================== panel triangle
static Path trianglePath (Point<float> origin)
{
    // Apex pointing right, corners softened.
    Path p;
    p.startNewSubPath (origin + Point<float> (4.0f, 4.0f));
    p.lineTo (origin + Point<float> (40.0f, 49.0f));
    p.lineTo (origin + Point<float> (4.0f, 94.0f));
    p.closeSubPath();
    return p.createPathWithRoundedCorners (5.0f);
}

Image makeTriangle()
{
    // 44 x 98 px, drawn at 0.45 and mirrored for the left edge.
    Canvas c (44, 98, 1.0f);
    auto& g = *c.g;
    const auto shape = trianglePath ({});

    g.setGradientFill (ColourGradient (Colour (0xffc9cfd6), 0.0f, 4.0f, Colour (0xff868e97), 0.0f, 94.0f, false));
    g.fillPath (shape);
    g.saveState();
    g.reduceClipRegion (shape);
    g.setColour (Colours::white.withAlpha (0.35f));
    g.strokePath (shape, PathStrokeType (3.0f));
    g.restoreState();
    g.setColour (Colour (0xff1a1e22));
    g.strokePath (shape, PathStrokeType (1.4f));
    return c.image;
}

Image makeTriangleShadow()
{
    // 69 x 129 px: the triangle's shape, centred, blurred.
    Canvas c (69, 129, 1.0f);
    c.dropShadow (trianglePath ({ 12.5f, 15.5f }), 4.5f, {}, Colours::black.withAlpha (0.95f));
    return c.image;
}

//============================================================================== buttons
static void drawButtonFace (Canvas& c, Rectangle<float> body, float corner, Colour top, Colour bottom, Colour edge)
{
    auto& g = *c.g;
    const auto shape = roundedRect (body, corner);
    c.dropShadow (shape, 1.0f, { 0.0f, 0.8f }, Colours::black.withAlpha (0.8f));

    g.setGradientFill (ColourGradient (top, body.getX(), body.getY(), bottom, body.getX(), body.getBottom(), false));
    g.fillPath (shape);

    g.saveState();
    g.reduceClipRegion (shape);
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.38f), body.getX(), body.getY(),
                                       Colours::white.withAlpha (0.0f), body.getX(), body.getY() + body.getHeight() * 0.6f, false));
    g.strokePath (roundedRect (body.reduced (0.6f), corner - 0.6f), PathStrokeType (0.9f));
    g.restoreState();

    g.setColour (edge);
    g.strokePath (shape, PathStrokeType (0.7f));
}

Image makeAdvancedButton()
{
    // 77.5 x 28 on screen; the button's own text ("Advanced") is drawn on it.
    Canvas c (155, 56, 2.0f);
    drawButtonFace (c, { 1.5f, 1.5f, 74.5f, 24.0f }, 5.0f, Colour (0xffe58628), Colour (0xffb9600e), Colour (0xff4a2504));
    return c.image;
}

Image makeUrlButton()
{
    // 134 x 28 on screen; the web address is a label drawn on it.
    Canvas c (268, 56, 2.0f);
    drawButtonFace (c, { 1.5f, 1.5f, 131.0f, 24.0f }, 5.0f, Colour (0xff565f67), Colour (0xff3a4148), Colour (0xff0c0f11));
    return c.image;
}

static Path gearPath (Point<float> centre, float outer, float inner, float hole, int teeth)
{
    Path p;
    const float step = MathConstants<float>::twoPi / (float) teeth;
    for (int i = 0; i < teeth; ++i)
    {
        // Each tooth: a flat top spanning ~40% of its step, sloped flanks down to the root.
        const float a = step * (float) i;
        const float pts[4][2] = { { a - step * 0.32f, inner }, { a - step * 0.18f, outer },
                                  { a + step * 0.18f, outer }, { a + step * 0.32f, inner } };
        for (int k = 0; k < 4; ++k)
        {
            const Point<float> q (centre.x + pts[k][1] * std::sin (pts[k][0]), centre.y - pts[k][1] * std::cos (pts[k][0]));
            if (i == 0 && k == 0) p.startNewSubPath (q); else p.lineTo (q);
        }
    }
    p.closeSubPath();
    p = p.createPathWithRoundedCorners (0.6f);
    p.addEllipse (Rectangle<float> (hole * 2, hole * 2).withCentre (centre));
    p.setUsingNonZeroWinding (false);
    return p;
}

Image makeSettingsButton()
{
    // 34 x 32 on screen: an orange square carrying a gear.
    Canvas c (68, 64, 2.0f);
    auto& g = *c.g;
    const Rectangle<float> body (3.5f, 2.5f, 27.0f, 26.0f);
    drawButtonFace (c, body, 5.0f, Colour (0xffe58628), Colour (0xffb9600e), Colour (0xff4a2504));

    const auto gear = gearPath (body.getCentre(), 8.6f, 6.4f, 2.6f, 8);
    c.dropShadow (gear, 0.7f, { 0.0f, 0.7f }, Colour (0xff4a2504).withAlpha (0.8f));
    g.setColour (Colour (0xfffff6ec));
    g.fillPath (gear);
    return c.image;
}
}
