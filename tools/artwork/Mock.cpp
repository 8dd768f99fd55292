/*
 * Renders PNG mock-ups of the editor, its LFO window and its formant panel from a map of named
 * generated images, so the images can be judged together. writeMock loads the two font files into
 * typefaces. For each mock it makes a cleared ARGB canvas at the requested scale and fills it
 * grey. It then hands a MockPainter, bound to that Graphics, the image map and the typefaces, to a
 * paint lambda and saves the result. The paint methods are built from MockPainter's small helpers
 * (text, knob, combo, toggle, textBox). paintEditor also calls paintModulationPanel and shifts the
 * main area right by the open left panel's width.
 */
#include "Art.h"

#include <cmath>

// A rough stand-in for the editor, drawn from the generated images, to judge them together.
namespace art
{
namespace
{
// Holds references only, so the Graphics and the image map must outlive it; writeMock builds one
// per render on the stack.
struct MockPainter
{
    Graphics& g;
    const std::map<String, Image>& images;
    Typeface::Ptr regular, bold;

    // std::map::at throws std::out_of_range for a missing name, so every key used below must be in
    // the generated set.
    const Image& img (const char* name) const { return images.at (name); }
    // Sizes are in logical units, so writeMock's scale transform enlarges text along with
    // everything else.
    Font font (float height, bool isBold = false) const { return Font (isBold ? bold : regular).withHeight (height); }

    void imageCentred (const Image& image, Point<float> centre, float scale = 1.0f)
    {
        // Draws at half the image's pixel size times scale, so images are treated as double
        // resolution; e.g. a 160x184 image at scale 1 covers 80x92 around centre.
        const float w = (float) image.getWidth() * 0.5f * scale, h = (float) image.getHeight() * 0.5f * scale;
        g.drawImage (image, Rectangle<float> (w, h).withCentre (centre), RectanglePlacement::stretchToFit);
    }

    void text (const String& s, Rectangle<float> r, float height, Colour colour, Justification j = Justification::centred, bool isBold = false)
    {
        g.setColour (colour);
        g.setFont (font (height, isBold));
        // As JUCE's labels do: squeezed to fit, down to 0.7 of the width, one line per text line.
        g.drawFittedText (s, r.toNearestInt(), j, StringArray::fromLines (s).size(), 0.7f);
    }

    // Maps proportion 0..1 to an angle of 1.2π..2.8π, a 288-degree sweep; e.g. 0.5 gives 2π, the
    // image's own orientation. The image is first moved so its centre is at the origin, so scaling
    // and rotation turn it about its centre before it is moved to centre. A non-null override
    // replaces the default knob image.
    void knob (Point<float> centre, float proportion, float scale = layout::knobScale, const Image* override = nullptr)
    {
        const auto& k = override != nullptr ? *override : img ("knob");
        const float angle = MathConstants<float>::pi * (1.2f + 1.6f * proportion);
        g.drawImageTransformed (k, AffineTransform::translation (-(float) k.getWidth() * 0.5f, -(float) k.getHeight() * 0.5f)
                                       .scaled (scale).rotated (angle).translated (centre));
    }

    void knobSlider (float x, float y, const String& caption, float proportion, const String& value)
    {
        // The caption sits in an 80x18 box 22 units above y; an empty caption draws no label. The
        // knob and value box are placed by layout helpers from the same x, y.
        if (caption.isNotEmpty())
            text (caption, { x, y - 22.0f, 80.0f, 18.0f }, 15.75f, Colours::white);
        knob (layout::knobCentre (x, y), proportion);
        textBox (layout::knobTextBox (x, y), value);
    }

    void textBox (Rectangle<float> r, const String& value, float height = 15.75f)
    {
        g.setColour (Colour (0xff8e989b));
        g.drawRect (r, 1.0f);
        text (value, r, height, Colours::white);
    }

    // The outline is inset half a unit so the 1-unit stroke stays inside r. The text is trimmed 5
    // on the left and 18 on the right, leaving the rightmost 18 units for a V from (zx+2, cy-3)
    // down to (zx+8, cy+3) and back up to (zx+14, cy-3).
    void combo (Rectangle<float> r, const String& value)
    {
        g.setColour (Colour (0xff263238));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (Colour (0xff8e989b));
        g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
        text (value, r.withTrimmedLeft (5.0f).withTrimmedRight (18.0f), 13.6f, Colours::white, Justification::centredLeft);
        Path chevron;
        const float zx = r.getRight() - 18.0f, cy = r.getCentreY();
        chevron.startNewSubPath (zx + 2.0f, cy - 3.0f);
        chevron.lineTo (zx + 8.0f, cy + 3.0f);
        chevron.lineTo (zx + 14.0f, cy - 3.0f);
        g.setColour (Colours::white.withAlpha (0.9f));
        g.strokePath (chevron, PathStrokeType (2.0f));
    }

    void imageButton (const Image& image, Rectangle<float> bounds, const String& label, float textHeight = 16.8f)
    {
        // The image keeps its natural half-pixel size centred in bounds rather than being
        // stretched to them; the label is nudged 2 units down.
        imageCentred (image, bounds.getCentre());
        if (label.isNotEmpty())
            text (label, bounds.translated (0.0f, 2.0f), textHeight, Colours::white);
    }

    void toggle (Rectangle<float> r, const String& label, bool on)
    {
        // The box side is 0.8 × min(20, 0.75 × height); e.g. height 34 gives min(20, 25.5) = 20,
        // so 16, and height 22 gives 16.5, so 13.2. The label starts box + 10 from the left.
        const float box = jmin (20.0f, r.getHeight() * 0.75f) * 0.8f;
        auto tick = Rectangle<float> (4.0f + r.getX(), r.getCentreY() - box * 0.5f, box, box);
        g.setColour (Colours::white);
        g.drawRoundedRectangle (tick, 4.0f, 1.0f);
        if (on)
        {
            g.setColour (Colour (0xff42a2c8));
            g.fillRoundedRectangle (tick.reduced (3.0f), 2.0f);
        }
        text (label, r.withTrimmedLeft (box + 10.0f), 15.75f, Colours::white, Justification::centredLeft);
    }

    // Makes a new image with width and height swapped, turned a quarter turn clockwise on screen.
    // Rotating by π/2 maps (x, y) to (-y, x), which puts the source at negative x; translating by
    // the source height brings it back into 0..height.
    static Image rotate90 (const Image& source)
    {
        Image turned (Image::ARGB, source.getHeight(), source.getWidth(), true);
        Graphics tg (turned);
        tg.drawImageTransformed (source, AffineTransform::rotation (MathConstants<float>::halfPi).translated ((float) source.getHeight(), 0.0f));
        return turned;
    }

    /** The editor as it shows with the given side panels open: a closed panel shows nothing. */
    void paintEditor (bool modOpen, bool detuneOpen)
    {
        // L is the left panel's width when it is open, and the whole main area shifts right by it.
        // With modOpen the left, middle and right images cover 0..110, 110..880 and 880..990,
        // matching the 990-wide render. Closed, the left image lands at -110 and the right one at
        // 770, both outside the 770-wide canvas.
        const float L = modOpen ? 110.0f : 0.0f;
        g.drawImage (img ("left"), { L - 110.0f, 0.0f, 110.0f, 360.0f }, RectanglePlacement::stretchToFit);
        g.drawImage (img ("mid"), { L, 0.0f, 770.0f, 360.0f }, RectanglePlacement::stretchToFit);
        g.drawImage (img ("right"), { L + 770.0f, 0.0f, 110.0f, 360.0f }, RectanglePlacement::stretchToFit);

        // Preset bar stand-in.
        combo ({ 10.0f + L + 170.0f, 7.0f, 260.0f, 22.0f }, "00-Init");
        // Four 62-wide combos at a 68-unit pitch, starting at 460 + L.
        for (int i = 0; i < 4; ++i)
            combo ({ 10.0f + L + 450.0f + 68.0f * (float) i, 7.0f, 62.0f, 22.0f }, String ("Btn ") + String (i + 1));

        const char* captions[] = { "Tune", "Osc Vol", "Low Cut", "High Cut", "Air", "Overall Vol", "A", "R", "Amt", "Speed", "Glide" };
        const char* values[] = { "0 cents", "1000", "20 Hz", "20000 Hz", "120", "750", "200 ms", "1500 ms", "12.0 %", "5.0 Hz", "0 ms" };
        const float positions[] = { 0.5f, 1.0f, 0.0f, 1.0f, 0.12f, 0.75f, 0.04f, 0.3f, 0.62f, 0.33f, 0.0f };
        // Reads 11 entries from each of the three parallel arrays and from layout::mainKnobs, all
        // by the same index.
        for (int i = 0; i < 11; ++i)
            knobSlider (layout::mainKnobs[i].x + L, layout::mainKnobs[i].y, captions[i], positions[i], values[i]);

        text ("Env", { 30.0f + L, 202.0f, 190.0f, 18.0f }, 15.75f, Colours::lightgrey);
        text ("Vibrato", { 460.0f + L, 197.0f, 180.0f, 18.0f }, 15.75f, Colours::lightgrey);
        text ("sat", { 210.0f + L, 67.0f, 40.0f, 18.0f }, 12.6f, Colours::lightgrey);

        g.saveState();
        // Clips to the 20x20 square at (220 + L, 50) around the lamp centre (230 + L, 60), so only
        // that patch of the lit image shows; saveState and restoreState remove the clip again.
        g.reduceClipRegion (Rectangle<int> (20, 20).withPosition (roundToInt (220.0f + L), 50));
        imageCentred (img ("led_on"), { 230.0f + L, 60.0f });
        g.restoreState();

        imageButton (img ("advanced_button"), { 350.0f + L, 21.0f, 78.0f, 27.0f }, "Advanced");
        const float vibratoWidth = std::ceil (font (15.75f).getStringWidthFloat ("Vibrato"));
        // The int cast drops the fraction before halving; e.g. a Vibrato width of 51 gives 231 / 2
        // = 115, so settingsX = 460 + L + 115 - 40 = 535 + L.
        const float settingsX = 460.0f + L + (float) ((int) (180.0f + vibratoWidth) / 2) - 40.0f;
        imageButton (img ("settings_button"), { settingsX, 218.0f, 34.0f, 32.0f }, {});

        // Vowel slider at vowel position 200 (second stop), its letters beside it.
        imageCentred (img ("groove_ver"), { 373.0f + L, 115.0f });
        imageCentred (img ("thumb"), { 373.0f + L, 62.0f + 26.5f });
        const char* vowels[] = { "O", "I", "E", "A", "U" };
        // Five letters stacked at a 26-unit pitch from y 52, to the right of the groove at x 391 +
        // L.
        for (int i = 0; i < 5; ++i)
            text (vowels[i], { 391.0f + L, 52.0f + 26.0f * (float) i, 34.0f, 26.0f }, 20.79f, Colours::white, Justification::centred, true);

        text ("formant", { 295.0f + L, 182.0f, 156.0f, 18.0f }, 13.65f, Colours::lightgrey);
        const char* marks[] = { "x0.25", "x0.5", "x1", "x2", "x4" };
        // Five ratio labels at a 34-unit pitch from 291 + L, under the horizontal groove.
        for (int j = 0; j < 5; ++j)
            text (marks[j], { 291.0f + L + 34.0f * (float) j, 227.0f, 28.0f, 11.0f }, 9.975f, Colours::lightgrey);
        imageCentred (img ("groove_hor"), { 373.0f + L, 208.0f });
        // The horizontal slider reuses the vertical thumb, turned by rotate90.
        imageCentred (rotate90 (img ("thumb")), { 406.0f + L, 208.0f });

        combo ({ 665.0f + L, 196.0f, 70.0f, 22.0f }, "Poly");

        // Logo, version and web link.
        const auto logoFont = font (27.3f, true);
        // The two words are measured separately so each can have its own colour. Their total width
        // plus a 6-unit gap is halved with truncation and centred on cx; e.g. w1 = 90 and w2 = 100
        // give 196 / 2 = 98, so left = cx - 98. Each box is 2 wider than the measured width, which
        // leaves drawFittedText no need to squeeze the word.
        const float w1 = std::ceil (logoFont.getStringWidthFloat ("Drovik-")), w2 = std::ceil (logoFont.getStringWidthFloat ("Halcyra"));
        const float cx = 335.0f + L, left = cx - (float) ((int) (w1 + 6.0f + w2) / 2);
        text ("Drovik-", { left, 274.0f, w1 + 2.0f, 34.0f }, 27.3f, Colour (0xffffa500), Justification::centredLeft, true);
        text ("Halcyra", { left + w1 + 6.0f, 274.0f, w2 + 2.0f, 34.0f }, 27.3f, Colours::white, Justification::centredLeft, true);
        text ("v 1.0", { 405.0f + L, 315.0f, 40.0f, 20.0f }, 13.65f, Colour (0xff959595), Justification::centredLeft);
        // The link button image is centred in the same 130x26 box that the link text is drawn in.
        imageButton (img ("url_button"), { cx - 65.0f, 312.0f, 130.0f, 26.0f }, {});
        g.saveState();
        g.addTransform (AffineTransform::scale (0.9f, 1.0f, cx, 325.0f));   // JUCE squeezes the link to its label
        text ("www.drovik.example", { cx - 65.0f, 312.0f, 130.0f, 26.0f }, 13.65f, Colours::white);
        g.restoreState();

        // Panel triangles: each points towards its panel, and back while it is open.
        for (bool leftSide : { true, false })
        {
            // The left triangle sits at x 14 + L and the right one at 756 + L, both at y 180.
            const Point<float> centre (leftSide ? 14.0f + L : 756.0f + L, 180.0f);
            const bool pointsLeft = leftSide ? ! modOpen : detuneOpen;
            const auto draw = [&] (const Image& im, Point<float> at, float opacity)
            {
                // A negative sx mirrors the image horizontally. The translation subtracts sx ×
                // width/2 and 0.45 × height/2, so the image centre lands on at in either direction
                // at 0.45 scale. Opacity is reset to 1 afterwards so later drawing is not faded.
                const float sx = pointsLeft ? -0.45f : 0.45f;
                g.setOpacity (opacity);
                g.drawImageTransformed (im, AffineTransform (sx, 0, at.x - sx * (float) im.getWidth() * 0.5f,
                                                             0, 0.45f, at.y - 0.45f * (float) im.getHeight() * 0.5f));
                g.setOpacity (1.0f);
            };
            // The shadow is drawn first at 60% opacity, offset 1.5 in the pointing direction and
            // 4.5 down, so the triangle covers most of it.
            draw (img ("triangle_shadow"), { centre.x + (pointsLeft ? -1.5f : 1.5f), centre.y + 4.5f }, 0.6f);
            draw (img ("triangle"), centre, 1.0f);
        }
        // The panels are painted after the triangles, so panel contents draw over them.
        if (modOpen)
            paintModulationPanel (L);
        if (detuneOpen)
        {
            // x = L + 786 puts both knobs 16 units inside the right panel, which starts at L +
            // 770.
            knobSlider (L + 770.0f + 16.0f, 80.0f, "Detune", 0.1f, "10");
            knobSlider (L + 770.0f + 16.0f, 247.0f, "Spread", 0.5f, "50");
        }
    }

    /** The modulation panel with M. Wheel chosen, and the main area's wheel lamp lit. */
    void paintModulationPanel (float L)
    {
        // This label is the only one offset by L. The rest use fixed x inside the left panel,
        // since this method is called only when modOpen, and then L is 110.
        text ("M.W\n on", { 3.0f + L, 215.0f, 24.0f, 29.0f }, 11.025f, Colour (0xffff8a5f), Justification::centredLeft);
        text ("Mod", { 15.0f, 30.0f, 80.0f, 18.0f }, 15.75f, Colour (0xff969696), Justification::centredLeft);
        text ("Source:", { 15.0f, 59.0f, 80.0f, 18.0f }, 15.75f, Colours::white, Justification::centredLeft);
        combo ({ 15.0f, 81.0f, 79.0f, 22.0f }, "M. Wheel");
        text ("Destination:", { 15.0f, 144.0f, 80.0f, 18.0f }, 15.75f, Colours::white, Justification::centredLeft);
        combo ({ 15.0f, 166.0f, 79.0f, 22.0f }, "Vowel");
        text ("Amount:", { 15.0f, 226.0f, 80.0f, 18.0f }, 15.75f, Colours::white);
        // The socket image is stretched to 80x92 at the left knob's position and drawn before the
        // knob, so the knob sits on top.
        g.drawImage (img ("knob_socket"), { layout::leftKnob.x, layout::leftKnob.y, 80.0f, 92.0f },
                     RectanglePlacement::stretchToFit);
        knob (layout::knobCentre (layout::leftKnob.x, layout::leftKnob.y), 0.7f);
        textBox (layout::knobTextBox (layout::leftKnob.x, layout::leftKnob.y), "40 %");
    }

    void paintLfoWindow (float envelopeTextWidth)
    {
        // envelopeTextWidth is a label width measured by the caller. It sizes the Envelope toggle
        // and, through layout::lfoKnobX, places the three envelope knobs.
        g.drawImage (img ("lfo_bg"), { 0.0f, 0.0f, 325.0f, 214.0f }, RectanglePlacement::stretchToFit);

        // Preview, then the phase slider over it.
        Path sine;
        // 61 points trace one period from x 117 to 224 around y 35 with amplitude 14.45.
        // Subtracting the sine makes the first half-cycle rise on screen.
        for (int i = 0; i <= 60; ++i)
        {
            const float t = (float) i / 60.0f;
            const Point<float> p (117.0f + 107.0f * t, 35.0f - std::sin (MathConstants<float>::twoPi * t) * 14.45f);
            if (i == 0) sine.startNewSubPath (p); else sine.lineTo (p);
        }
        g.setColour (Colours::white);
        g.strokePath (sine, PathStrokeType (1.5f));
        imageCentred (img ("lfo_groove"), { 170.5f, 35.0f }, 0.95f);
        // The thumb's centre x, 115 + 55.5 = 170.5, equals the groove's, putting it at mid-travel.
        imageCentred (rotate90 (img ("lfo_thumb")), { 115.0f + 111.0f * 0.5f, 35.0f });
        textBox ({ 238.0f, 25.0f, 60.0f, 20.0f }, String ("180") + String::fromUTF8 (" \xc2\xb0"));
        text ("Phase:", { 245.0f, 0.0f, 60.0f, 26.0f }, 13.65f, Colours::white, Justification::centredLeft);
        toggle ({ 18.0f, 18.0f, 100.0f, 34.0f }, "KB Reset", true);

        const float w = std::ceil (envelopeTextWidth);
        // With height 34 the tick box is 16 and the label starts 26 in, so a width of ceil(text) +
        // 32 leaves 6 units after the label.
        toggle ({ 18.0f, 66.0f, w + 32.0f, 34.0f }, "Envelope", true);
        const char* names[] = { "Delay", "Attack", "Release" };
        const char* values[] = { "500 ms", "200 ms", "1500 ms" };
        for (int i = 0; i < 3; ++i)
        {
            const float x = layout::lfoKnobX (envelopeTextWidth, i);
            text (names[i], { x, 66.0f, 66.0f, 14.0f }, 13.65f, Colours::white);
            // Knob proportions step 0.25, 0.45, 0.65 for the three knobs.
            knob ({ x + 33.0f, 106.0f }, 0.25f + 0.2f * (float) i, layout::lfoKnobScale);
            textBox ({ x, 131.0f, 66.0f, 16.0f }, values[i], 13.0f);
        }

        text ("Destination:", { 18.0f, 153.0f, 90.0f, 34.0f }, 15.75f, Colours::white, Justification::centredLeft);
        toggle ({ 109.0f, 153.0f, 55.0f, 34.0f }, "Pitch", true);
        toggle ({ 180.0f, 153.0f, 60.0f, 34.0f }, "Vowel", true);
        toggle ({ 246.0f, 153.0f, 70.0f, 34.0f }, "Formant", false);
        combo ({ 185.0f, 186.0f, 39.0f, 19.0f }, "x2");
    }

    void paintFormantPanel()
    {
        g.drawImage (img ("debug_bg"), { 0.0f, 0.0f, 1104.0f, 394.0f }, RectanglePlacement::stretchToFit);
        combo ({ 20.0f, 10.0f, 110.0f, 24.0f }, "Reset Vowel");
        combo ({ 140.0f, 10.0f, 140.0f, 24.0f }, "U, A, E, I, O");
        text ("Formant Set :", { 899.0f, 10.0f, 93.0f, 24.0f }, 15.75f, Colours::lightgrey, Justification::centredRight);
        combo ({ 994.0f, 10.0f, 90.0f, 24.0f }, "Male");
        text ("Vowels :", { 366.0f, 10.0f, 93.0f, 24.0f }, 15.75f, Colours::lightgrey, Justification::centredRight);
        const char* letters[] = { "O", "I", "E", "A", "U" };
        for (int i = 0; i < 5; ++i)
        {
            // Buttons run right to left: i = 0 (O) at x 612 and i = 4 (U) at 460. Index 1 gets a
            // different fill from the rest.
            const Rectangle<float> b (612.0f - 38.0f * (float) i, 10.0f, 32.0f, 24.0f);
            g.setColour (i == 1 ? Colour (0xff0000ff) : Colour (0xff263238));
            g.fillRoundedRectangle (b, 4.0f);
            g.setColour (Colour (0xff8e989b));
            g.drawRoundedRectangle (b.reduced (0.5f), 4.0f, 1.0f);
            text (letters[i], b.translated (0.0f, 2.0f), 15.0f, Colours::white);
        }
        toggle ({ 670.0f, 7.0f, 22.0f, 22.0f }, {}, false);
        text ("Apply to all vowels", { 692.0f, 1.0f, 130.0f, 34.0f }, 13.65f, Colours::white, Justification::centredLeft);
        toggle ({ 670.0f, 33.0f, 22.0f, 22.0f }, {}, false);
        text ("Apply to all formants", { 692.0f, 33.0f, 130.0f, 22.0f }, 13.65f, Colours::white, Justification::centredLeft);

        const char* params[] = { "Freq", "Gain", "Q" };
        // Five formant columns 218 apart, each with three 60-wide sliders 66 apart.
        for (int i = 0; i < 5; ++i)
        {
            const float x0 = 20.0f + 218.0f * (float) i;
            text ("F" + String (i + 1), { x0, 60.0f, 192.0f, 18.0f }, 14.7f, Colours::white, Justification::centred, true);
            for (int r = 0; r < 3; ++r)
            {
                const float lx = x0 + 66.0f * (float) r;
                text (params[r], { lx, 78.0f, 60.0f, 16.0f }, 15.75f, Colours::white);
                imageCentred (img ("debug_groove"), { lx + 30.0f, 224.0f });
                // Thumb y is 117 + 214·f, where f cycles through 0.2, 0.35, 0.5, 0.65 and 0.8 as
                // (i + r) % 5 changes, so positions stagger across columns; e.g. i = 1, r = 2
                // gives f = 0.65 and y ≈ 256.1.
                imageCentred (img ("debug_thumb"), { lx + 30.0f, 117.0f + 214.0f * (0.2f + 0.15f * (float) ((i + r) % 5)) });
                textBox ({ lx, 354.0f, 60.0f, 20.0f }, r == 0 ? "730" : (r == 1 ? "0.50" : "12.00"));
            }
        }
    }
};

void save (const Image& image, const File& file)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first to
    // make the PNG replace it.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat().writeImageToStream (image, out);
}
}

void writeMock (const std::map<String, Image>& images, const File& regularFont, const File& boldFont,
                float envelopeTextWidth, const File& outputFolder)
{
    MemoryBlock regularData, boldData;
    regularFont.loadFileAsData (regularData);
    boldFont.loadFileAsData (boldData);
    // Both typefaces are built from the font bytes loaded into memory just above.
    auto regular = Typeface::createSystemTypefaceFor (regularData.getData(), regularData.getSize());
    auto bold = Typeface::createSystemTypefaceFor (boldData.getData(), boldData.getSize());
    // Creates the folder if it is absent, so the saves below have somewhere to write.
    outputFolder.createDirectory();

    const auto render = [&] (int w, int h, float scale, auto&& paint, const char* name)
    {
        // The canvas is w·scale by h·scale pixels, and the scale transform lets paint methods work
        // in 1x units; e.g. 990x360 at scale 2 gives a 1980x720 PNG.
        Image out (Image::ARGB, roundToInt ((float) w * scale), roundToInt ((float) h * scale), true);
        Graphics g (out);
        g.addTransform (AffineTransform::scale (scale));
        g.setImageResamplingQuality (Graphics::highResamplingQuality);
        g.fillAll (Colour (0xff555555));
        MockPainter painter { g, images, regular, bold };
        paint (painter);
        save (out, outputFolder.getChildFile (name));
    };

    // The open editor is 990 wide (110 + 770 + 110) and the closed one 770, matching the offsets
    // paintEditor uses.
    render (990, 360, 2.0f, [] (MockPainter& p) { p.paintEditor (true, true); }, "mock_editor_2x.png");
    render (770, 360, 1.0f, [] (MockPainter& p) { p.paintEditor (false, false); }, "mock_editor_closed_1x.png");
    // Captures envelopeTextWidth by copy, which is why this lambda uses [=].
    render (325, 214, 2.0f, [=] (MockPainter& p) { p.paintLfoWindow (envelopeTextWidth); }, "mock_lfo_2x.png");
    render (1104, 394, 1.0f, [] (MockPainter& p) { p.paintFormantPanel(); }, "mock_formants_1x.png");
}
}
