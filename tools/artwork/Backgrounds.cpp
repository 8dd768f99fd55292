#include "Art.h"

#include <cmath>

namespace art
{
static constexpr float grain = 0.022f;

static void hairline (Canvas& c, Line<float> line, float alpha = 1.0f)
{
    // An engraved line: dark groove with a faint light edge below or right of it.
    auto& g = *c.g;
    const bool vertical = std::abs (line.getStartX() - line.getEndX()) < 0.01f;
    const Point<float> lip = vertical ? Point<float> (0.6f, 0.0f) : Point<float> (0.0f, 0.6f);
    g.setColour (Colours::black.withAlpha (0.55f * alpha));
    g.drawLine (line, 0.6f);
    g.setColour (Colours::white.withAlpha (0.05f * alpha));
    g.drawLine ({ line.getStart() + lip, line.getEnd() + lip }, 0.6f);
}

static void drawScrew (Canvas& c, Point<float> centre, int turn)
{
    auto& g = *c.g;
    const float r = 3.4f;
    Path head;
    head.addEllipse (Rectangle<float> (r * 2, r * 2).withCentre (centre));
    c.dropShadow (head, 0.8f, { 0.0f, 0.7f }, Colours::black.withAlpha (0.8f));
    g.setGradientFill (ColourGradient (Colour (0xff5d666e), centre.x, centre.y - r, Colour (0xff23292e), centre.x, centre.y + r, false));
    g.fillPath (head);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.strokePath (head, PathStrokeType (0.5f));

    // Slot, each screw turned its own way.
    const float a = 0.6f + (float) (turn % 7) * 0.35f;
    const Point<float> d (std::cos (a) * (r - 0.9f), std::sin (a) * (r - 0.9f));
    g.setColour (Colour (0xff101315));
    g.drawLine ({ centre - d, centre + d }, 1.0f);
    g.setColour (Colours::white.withAlpha (0.12f));
    g.drawLine ({ centre - d + Point<float> (0.0f, 0.6f), centre + d + Point<float> (0.0f, 0.6f) }, 0.4f);
}

static void knobWithReadout (Canvas& c, float x, float y)
{
    drawKnobSocket (c, layout::knobCentre (x, y), layout::knobSkirt * layout::knobScale);
    drawReadout (c, layout::knobTextBox (x, y));
}

//============================================================================== main area, 770 x 360
Image makeMainBackground()
{
    Canvas c (1540, 720, 2.0f);
    auto& g = *c.g;
    paintBase (c, { 0, 0, 770, 360 }, 1);

    // The nameplate: a soft pool of light behind the logo and the web link, under the cards.
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.05f), 342.0f, 300.0f,
                                       Colours::white.withAlpha (0.0f), 342.0f + 115.0f, 300.0f, true));
    g.fillRect (200.0f, 180.0f, 290.0f, 180.0f);

    // Preset bar well, full width.
    drawInset (c, { 6.0f, 3.0f, 758.0f, 30.0f }, 6.0f);

    // Top row: source and low cut | vowel | high cut, air, volume.
    drawCard (c, { 27.0f, 40.0f, 311.0f, 138.0f });
    drawCard (c, { 342.0f, 40.0f, 102.0f, 138.0f });
    drawCard (c, { 448.0f, 40.0f, 295.0f, 138.0f });

    // Bottom row: envelope | formant | vibrato | voice mode and glide.
    drawCard (c, { 27.0f, 184.0f, 197.0f, 166.0f });
    drawCard (c, { 283.0f, 184.0f, 170.0f, 60.0f });
    drawCard (c, { 457.0f, 184.0f, 189.0f, 166.0f });
    drawCard (c, { 650.0f, 184.0f, 93.0f, 166.0f });

    // Dividers: between the oscillator pair and the low cut, under the section titles.
    hairline (c, { 231.5f, 84.0f, 231.5f, 168.0f });
    hairline (c, { 40.0f, 221.5f, 210.0f, 221.5f }, 0.8f);
    hairline (c, { 474.0f, 216.5f, 520.0f, 216.5f }, 0.8f);
    hairline (c, { 578.0f, 216.5f, 632.0f, 216.5f }, 0.8f);

    for (const auto& k : layout::mainKnobs)
        knobWithReadout (c, k.x, k.y);

    // Vowel slider: a mark at each of the five vowel stops, beside the letters.
    for (int i = 0; i < 5; ++i)
    {
        const float y = 62.0f + 26.5f * (float) i;
        g.setColour (palette::tick.withAlpha (i == 2 ? 1.0f : 0.75f));
        g.drawLine (360.0f, y, 366.0f, y, 1.0f);
    }

    // Formant slider: marks at x0.25 .. x4, the centre (x1) in orange.
    for (int i = 0; i < 5; ++i)
    {
        const float x = 307.0f + 33.0f * (float) i;
        g.setColour (i == 2 ? palette::accent.withAlpha (0.9f) : palette::tick.withAlpha (0.75f));
        g.drawLine (x, 217.5f, x, 222.0f, 1.0f);
    }

    g.setColour (palette::accent.withAlpha (0.55f));
    g.fillRect (300.0f, 309.0f, 70.0f, 0.7f);

    // Gutters holding the panel triangles: a slim recessed slot behind each.
    for (float x : { 9.0f, 750.0f })
        drawInset (c, { x, 150.0f, 11.0f, 60.0f }, 5.5f);

    for (float x : { 14.0f, 756.0f })
        for (float y : { 52.0f, 336.0f })
            drawScrew (c, { x, y }, (int) (x + y));

    c.g.reset();
    addGrain (c.image, grain, 1);
    return c.image;
}

//============================================================================== knob socket, 80 x 92
Image makeKnobSocket()
{
    // The socket and read-out well of one 80 x 92 knob, on a transparent ground, for a knob
    // that comes and goes.
    Canvas c (160, 184, 2.0f);
    knobWithReadout (c, 0.0f, 0.0f);
    c.g.reset();
    return c.image;
}

//============================================================================== side panels, 110 x 360
static void sidePanelBase (Canvas& c, uint32 seed)
{
    paintBase (c, { 0, 0, 110, 360 }, seed);
    // A slightly darker strip continues the main area's preset well into the panel.
    auto& g = *c.g;
    g.setColour (Colours::black.withAlpha (0.12f));
    g.fillRect (0.0f, 0.0f, 110.0f, 360.0f);
}

Image makeLeftBackground()
{
    Canvas c (220, 720, 2.0f);
    auto& g = *c.g;
    sidePanelBase (c, 2);

    drawCard (c, { 8.0f, 24.0f, 96.0f, 326.0f });
    for (float x : { 20.0f, 92.0f })
        drawScrew (c, { x, 12.0f }, (int) x);

    // Title underline in the accent colour, then the three steps: source, destination, amount.
    g.setColour (palette::accent.withAlpha (0.8f));
    g.fillRect (16.0f, 48.5f, 22.0f, 1.2f);
    hairline (c, { 16.0f, 122.5f, 96.0f, 122.5f });
    hairline (c, { 16.0f, 206.5f, 96.0f, 206.5f });

    // Room for the source and destination boxes. The amount knob brings its own socket and
    // read-out (knob_socket.png): the pitch-bend source shows its range box there instead.
    drawInset (c, { 13.0f, 79.0f, 83.0f, 26.0f }, 4.0f);
    drawInset (c, { 13.0f, 164.0f, 83.0f, 26.0f }, 4.0f);

    c.g.reset();
    addGrain (c.image, grain, 2);
    return c.image;
}

Image makeRightBackground()
{
    Canvas c (220, 720, 2.0f);
    sidePanelBase (c, 3);

    for (float x : { 18.0f, 92.0f })
        drawScrew (c, { x, 20.0f }, (int) x + 3);

    drawCard (c, { 6.0f, 40.0f, 98.0f, 138.0f });
    drawCard (c, { 6.0f, 184.0f, 98.0f, 166.0f });

    for (const auto& k : layout::rightKnobs)
        knobWithReadout (c, k.x, k.y);

    c.g.reset();
    addGrain (c.image, grain, 3);
    return c.image;
}

//============================================================================== LFO settings window, 325 x 214
Image makeLfoBackground (float envelopeTextWidth)
{
    Canvas c (650, 428, 2.0f);
    auto& g = *c.g;
    paintBase (c, { 0, 0, 325, 214 }, 4);

    // The cards run to 2 px from the window's sides: the Release read-out, whose column
    // follows the width of "Envelope", ends at x = 320 and needs the card to go on past it.
    drawCard (c, { 2.0f, 6.0f, 321.0f, 48.0f });
    drawCard (c, { 2.0f, 58.0f, 321.0f, 92.0f });
    drawCard (c, { 2.0f, 154.0f, 321.0f, 54.0f });

    // Scope behind the one-cycle preview that the window draws over the phase slider.
    const Rectangle<float> scope (109.0f, 19.0f, 124.0f, 32.0f);
    drawInset (c, scope, 4.0f);
    g.setColour (Colour (0xff2c3a44).withAlpha (0.9f));
    g.drawLine (scope.getX() + 4.0f, 35.0f, scope.getRight() - 4.0f, 35.0f, 0.6f);
    for (int k = 0; k <= 4; ++k)
    {
        const float x = 117.0f + 107.0f * (float) k / 4.0f;
        g.setColour (Colour (0xff2c3a44).withAlpha (k == 0 || k == 4 ? 0.9f : 0.55f));
        g.drawLine (x, scope.getY() + 3.0f, x, scope.getBottom() - 3.0f, 0.6f);
    }
    drawReadout (c, { 238.0f, 25.0f, 60.0f, 20.0f });

    // Envelope knobs: columns after the "Envelope" toggle.
    for (int i = 0; i < 3; ++i)
    {
        const float x = layout::lfoKnobX (envelopeTextWidth, i);
        drawKnobSocket (c, { x + 33.0f, 106.0f }, layout::knobSkirt * layout::lfoKnobScale);
        drawReadout (c, { x, 131.0f, 66.0f, 16.0f });
    }
    // No divider between the toggle and the knobs: "Envelope" ends only 5 px before the Delay
    // column, too close for a line to stand clear of both.

    c.g.reset();
    addGrain (c.image, grain, 4);
    return c.image;
}

//============================================================================== "Edit Formants" panel, 1104 x 394
Image makeDebugBackground()
{
    Canvas c (2208, 788, 2.0f);
    auto& g = *c.g;
    paintBase (c, { 0, 0, 1104, 394 }, 5);

    // Header well: reset, order, export and vowels | apply-to-all | formant set.
    drawInset (c, { 8.0f, 3.0f, 1088.0f, 52.0f }, 6.0f);
    for (float x : { 656.0f, 852.0f })
    {
        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawLine (x, 11.0f, x, 47.0f, 0.8f);
        g.setColour (Colours::white.withAlpha (0.06f));
        g.drawLine (x + 0.8f, 11.0f, x + 0.8f, 47.0f, 0.6f);
    }

    for (int i = 0; i < 5; ++i)
    {
        const float x0 = 20.0f + 218.0f * (float) i;
        drawCard (c, { x0 - 8.0f, 59.0f, 208.0f, 329.0f });

        for (int r = 0; r < 3; ++r)
        {
            const float lx = x0 + 66.0f * (float) r, cx = lx + 30.0f;

            if (r > 0)
                hairline (c, { lx - 3.0f, 97.0f, lx - 3.0f, 376.0f }, 0.8f);

            // Scale beside the track: the thumb's centre travels 117..331.
            for (int t = 0; t <= 10; ++t)
            {
                const float y = 117.0f + 214.0f * (float) t / 10.0f;
                const bool major = (t % 5 == 0);
                const float len = major ? 5.0f : 3.0f;
                g.setColour (palette::tick.withAlpha (major ? 0.9f : 0.55f));
                g.drawLine (cx - 15.0f - len, y, cx - 15.0f, y, major ? 1.0f : 0.8f);
                g.drawLine (cx + 15.0f, y, cx + 15.0f + len, y, major ? 1.0f : 0.8f);
            }

            drawReadout (c, { lx, 354.0f, 60.0f, 20.0f });
        }
    }

    c.g.reset();
    addGrain (c.image, grain, 5);
    return c.image;
}
}
