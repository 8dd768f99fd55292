/*
 * Pixel-level helpers and a Canvas that the artwork makers draw through. A Canvas owns a
 * transparent software image and a Graphics scaled by its scale factor, so callers draw in screen
 * units onto a denser bitmap. dropShadow and innerShadow fill a shape into a temporary image in
 * pixel units, soften it with gaussianBlur (three box-blur passes), and draw it back through
 * drawPixels, which cancels the scale. renderRadial supersamples a colour function of radius and
 * angle, and addGrain adds repeatable hash-based noise to opaque pixels. paintBase, drawCard,
 * drawInset, drawReadout and drawKnobSocket build the panel elements from these.
 */
#include "Art.h"

#include <cmath>
#include <vector>

namespace art
{
// The image is cleared to transparent black. The software image type ensures that BitmapData reads
// and writes the image's own memory.
Image newImage (int pixelWidth, int pixelHeight)
{
    // Software images so that BitmapData always sees the real pixels.
    return Image (Image::ARGB, pixelWidth, pixelHeight, true, SoftwareImageType());
}

//==============================================================================
static void boxBlurLine (uint8* data, int count, int stride, int radius, std::vector<int>& scratch)
{
    // Running box sum over premultiplied ARGB; outside the line counts as transparent.
    scratch.assign ((size_t) count * 4, 0);
    // The line is copied into scratch because data is overwritten in place as the window slides,
    // and reading from data would pick up values that were already blurred.
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < 4; ++ch)
            scratch[(size_t) (i * 4 + ch)] = data[i * stride + ch];

    // Dividing by the full window, even at the ends, counts pixels beyond the line as zero, so
    // edges fade towards transparent.
    const int window = 2 * radius + 1;
    for (int ch = 0; ch < 4; ++ch)
    {
        int sum = 0;
        // Starts the sum for pixel 0 with indices 0..radius; the left half of that window lies
        // outside the line and adds nothing.
        for (int i = 0; i <= radius && i < count; ++i)
            sum += scratch[(size_t) (i * 4 + ch)];

        for (int i = 0; i < count; ++i)
        {
            // Adding window / 2 rounds to nearest. With radius 1, values 255, 255 and 0 give (510
            // + 1) / 3 = 170.
            data[i * stride + ch] = (uint8) ((sum + window / 2) / window);
            // Slides the window from i to i + 1 by adding the entry radius + 1 ahead and dropping
            // the one radius behind.
            const int add = i + radius + 1, drop = i - radius;
            if (add < count)  sum += scratch[(size_t) (add * 4 + ch)];
            if (drop >= 0)    sum -= scratch[(size_t) (drop * 4 + ch)];
        }
    }
}

// Blurs in place. Each pass blurs every row and then every column.
void gaussianBlur (Image& image, float sigmaPixels)
{
    // Below 0.3 pixels, the image is left unchanged.
    if (sigmaPixels < 0.3f)
        return;

    // Three box passes approximate a gaussian: sigma^2 = 3 * ((2r+1)^2 - 1) / 12.
    const int radius = jmax (1, roundToInt ((std::sqrt (4.0f * sigmaPixels * sigmaPixels + 1.0f) - 1.0f) / 2.0f));
    Image::BitmapData bd (image, Image::BitmapData::readWrite);
    std::vector<int> scratch;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < bd.height; ++y)
            boxBlurLine (bd.getLinePointer (y), bd.width, bd.pixelStride, radius, scratch);

        // Columns step by lineStride, so the same line routine blurs vertically.
        for (int x = 0; x < bd.width; ++x)
            boxBlurLine (bd.getPixelPointer (x, 0), bd.height, bd.lineStride, radius, scratch);
    }
}

// Returns a value in [0, 1) from the low 24 bits of an integer mix. The same x, y and seed always
// give the same value, so the grain is the same on every run.
float hash01 (int x, int y, uint32 seed)
{
    uint32 h = (uint32) x * 374761393u + (uint32) y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffffffu) / 16777216.0f;
}

// Brightens or darkens each opaque pixel equally in red, green and blue. n mixes per-pixel noise,
// a per-row offset and a stroke that changes every 37 columns, so it stays within about ±0.575.
// With amount 0.022 that is at most ±3 levels.
void addGrain (Image& image, float amount, uint32 seed)
{
    Image::BitmapData bd (image, Image::BitmapData::readWrite);

    for (int y = 0; y < bd.height; ++y)
    {
        const float rowBrush = hash01 (0, y, seed + 7) - 0.5f;

        for (int x = 0; x < bd.width; ++x)
        {
            // A slowly wandering brush stroke keeps the rows from looking like stripes.
            const float stroke = hash01 (x / 37, y, seed + 11) - 0.5f;
            const float n = (hash01 (x, y, seed) - 0.5f) * 0.7f + rowBrush * 0.25f + stroke * 0.2f;
            auto* p = (PixelARGB*) bd.getPixelPointer (x, y);
            // Skipping pixels that are not fully opaque keeps transparent ground and antialiased
            // edges as they are, since setARGB below writes alpha 255.
            if (p->getAlpha() != 255)
                continue;

            const int delta = roundToInt (n * amount * 255.0f);
            p->setARGB (255,
                        (uint8) jlimit (0, 255, (int) p->getRed() + delta),
                        (uint8) jlimit (0, 255, (int) p->getGreen() + delta),
                        (uint8) jlimit (0, 255, (int) p->getBlue() + delta));
        }
    }
}

// Composites colourAt over the image within maxRadius of (cx, cy), using 4 × 4 samples per pixel.
// theta is measured clockwise from straight up: 0 above the centre and pi / 2 to its right. The
// work area is padded by one pixel and clipped to the image.
void renderRadial (Image& image, float cx, float cy, float maxRadius,
                   const std::function<Colour (float, float)>& colourAt)
{
    Image::BitmapData bd (image, Image::BitmapData::readWrite);
    const int x0 = jmax (0, (int) std::floor (cx - maxRadius - 1)), x1 = jmin (bd.width, (int) std::ceil (cx + maxRadius + 1));
    const int y0 = jmax (0, (int) std::floor (cy - maxRadius - 1)), y1 = jmin (bd.height, (int) std::ceil (cy + maxRadius + 1));
    constexpr int n = 4;

    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // The sums are premultiplied by each sample's alpha, so a is the pixel's average
            // coverage.
            float r = 0, gr = 0, b = 0, a = 0;

            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                {
                    const float px = (float) x + ((float) sx + 0.5f) / n - cx;
                    const float py = (float) y + ((float) sy + 0.5f) / n - cy;
                    const float radius = std::sqrt (px * px + py * py);
                    const float theta = std::atan2 (px, -py);
                    const auto c = colourAt (radius, theta);
                    const float ca = c.getFloatAlpha();
                    r += c.getFloatRed() * ca; gr += c.getFloatGreen() * ca; b += c.getFloatBlue() * ca; a += ca;
                }

            const float inv = 1.0f / (n * n);
            r *= inv; gr *= inv; b *= inv; a *= inv;
            // If every sample is transparent, the pixel is left untouched.
            if (a <= 0.0f)
                continue;

            // Premultiplied "over" onto what is there.
            auto* p = (PixelARGB*) bd.getPixelPointer (x, y);
            const float keep = 1.0f - a;
            // Premultiplied source-over: out = src + dst × (1 − a). Half-covered white over opaque
            // black gives alpha (0.5 + 0.5) × 255 = 255 and red 0.5 × 255 ≈ 128.
            p->setARGB ((uint8) jlimit (0, 255, roundToInt ((a + p->getAlpha() / 255.0f * keep) * 255.0f)),
                        (uint8) jlimit (0, 255, roundToInt (r * 255.0f + p->getRed() * keep)),
                        (uint8) jlimit (0, 255, roundToInt (gr * 255.0f + p->getGreen() * keep)),
                        (uint8) jlimit (0, 255, roundToInt (b * 255.0f + p->getBlue() * keep)));
        }
}

//==============================================================================
Canvas::Canvas (int pixelWidth, int pixelHeight, float s)
    : image (newImage (pixelWidth, pixelHeight)), scale (s), g (std::make_unique<Graphics> (image))
{
    // All later drawing is in screen units. For example, Canvas (1540, 720, 2) is drawn as 770 ×
    // 360.
    g->addTransform (AffineTransform::scale (scale));
    g->setImageResamplingQuality (Graphics::highResamplingQuality);
}

void Canvas::drawPixels (const Image& pixels, int pixelX, int pixelY)
{
    // Cancels the canvas scale, so an image in pixel units lands at the given pixel position.
    g->drawImageTransformed (pixels, AffineTransform::translation ((float) pixelX, (float) pixelY).scaled (1.0f / scale));
}

// The offset is applied before scaling, so it is in screen units. The margin is three sigmas in
// pixels plus 2: sigma 3 at scale 2 gives 20 pixels. The area is clipped to the image, and nothing
// is drawn if no part of it lies inside.
void Canvas::dropShadow (const Path& shape, float sigma, Point<float> offset, Colour colour)
{
    Path p (shape);
    p.applyTransform (AffineTransform::translation (offset).scaled (scale));
    const int margin = (int) std::ceil (sigma * scale * 3.0f) + 2;
    const auto b = p.getBounds().getSmallestIntegerContainer().expanded (margin).getIntersection (image.getBounds());
    if (b.isEmpty())
        return;

    auto tmp = newImage (b.getWidth(), b.getHeight());
    {
        Graphics tg (tmp);
        tg.setColour (colour);
        // Shifts the shape so that the temporary image's origin is the area's top-left corner.
        tg.fillPath (p, AffineTransform::translation ((float) -b.getX(), (float) -b.getY()));
    }
    gaussianBlur (tmp, sigma * scale);
    drawPixels (tmp, b.getX(), b.getY());
}

// Fills everything outside the offset shape, blurs it, and draws it clipped to the unmoved shape.
// The shadow therefore gathers along the edge opposite the offset; a downward offset darkens the
// top edge.
void Canvas::innerShadow (const Path& shape, float sigma, Point<float> offset, Colour colour)
{
    Path p (shape);
    p.applyTransform (AffineTransform::scale (scale));
    const int margin = (int) std::ceil (sigma * scale * 3.0f + offset.getDistanceFromOrigin() * scale) + 2;
    const auto b = p.getBounds().getSmallestIntegerContainer().expanded (margin);

    auto tmp = newImage (b.getWidth(), b.getHeight());
    {
        Path outside;
        outside.addRectangle (tmp.getBounds().toFloat().expanded (4.0f));
        Path hole (p);
        hole.applyTransform (AffineTransform::translation (offset.x * scale - (float) b.getX(), offset.y * scale - (float) b.getY()));
        outside.addPath (hole);
        // Even-odd winding makes the shape a hole in the surrounding rectangle.
        outside.setUsingNonZeroWinding (false);

        Graphics tg (tmp);
        tg.setColour (colour);
        tg.fillPath (outside);
    }
    gaussianBlur (tmp, sigma * scale);

    g->saveState();
    // The clip takes the unscaled shape because the Graphics transform already applies the scale.
    g->reduceClipRegion (shape);
    drawPixels (tmp, b.getX(), b.getY());
    g->restoreState();
}

Path roundedRect (Rectangle<float> r, float corner)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

//==============================================================================
void paintBase (Canvas& c, Rectangle<float> area, uint32)
{
    // A vertical gradient from baseTop to baseBottom, then a faint radial light centred above the
    // area.
    auto& g = *c.g;
    g.setGradientFill (ColourGradient (palette::baseTop, area.getX(), area.getY(),
                                       palette::baseBottom, area.getX(), area.getBottom(), false));
    g.fillRect (area);

    // Soft light from above the middle, darker corners.
    ColourGradient light (Colours::white.withAlpha (0.035f), area.getCentreX(), area.getY() - area.getHeight() * 0.2f,
                          Colours::white.withAlpha (0.0f), area.getCentreX(), area.getY() + area.getHeight() * 0.9f, true);
    g.setGradientFill (light);
    g.fillRect (area);
}

void drawCard (Canvas& c, Rectangle<float> r, float corner)
{
    auto& g = *c.g;
    const auto shape = roundedRect (r, corner);
    // The shadow is drawn first, so the card body covers its inner part and only the spill around
    // the card shows.
    c.dropShadow (shape, 3.0f, { 0.0f, 2.0f }, Colours::black.withAlpha (0.6f));

    g.setGradientFill (ColourGradient (palette::cardTop, r.getX(), r.getY(), palette::cardBottom, r.getX(), r.getBottom(), false));
    g.fillPath (shape);

    // Light catching the upper edge, fading down the sides.
    g.saveState();
    // The clip keeps the highlight stroke inside the card. It fades out within 24 units of the
    // top.
    g.reduceClipRegion (shape);
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.10f), r.getX(), r.getY(),
                                       Colours::white.withAlpha (0.0f), r.getX(), r.getY() + 24.0f, false));
    g.strokePath (roundedRect (r.reduced (0.75f), corner - 0.75f), PathStrokeType (1.0f));
    g.restoreState();

    g.setColour (palette::cardEdge.withAlpha (0.9f));
    // The edge stroke sits 0.25 units outside the card, framing the body.
    g.strokePath (roundedRect (r.expanded (0.25f), corner + 0.25f), PathStrokeType (0.75f));
}

void drawInset (Canvas& c, Rectangle<float> r, float corner)
{
    auto& g = *c.g;
    const auto shape = roundedRect (r, corner);
    g.setColour (palette::inset);
    g.fillPath (shape);
    c.innerShadow (shape, 2.0f, { 0.0f, 1.2f }, Colours::black.withAlpha (0.85f));

    // A faint lip along the lower edge where light meets the recess.
    g.saveState();
    g.excludeClipRegion (r.withTrimmedBottom (1.0f).toNearestInt());
    g.setColour (Colours::white.withAlpha (0.06f));
    g.strokePath (roundedRect (r.expanded (0.5f), corner + 0.5f), PathStrokeType (0.75f));
    g.restoreState();
}

void drawReadout (Canvas& c, Rectangle<float> r)
{
    // The slider's own outline is drawn over this rectangle's edge.
    auto& g = *c.g;
    g.setColour (palette::readout.withAlpha (0.9f));
    g.fillRect (r);
    // A zero-corner rounded rectangle gives innerShadow a plain rectangular path.
    c.innerShadow (roundedRect (r, 0.0f), 1.5f, { 0.0f, 1.0f }, Colours::black.withAlpha (0.7f));
}

void drawKnobSocket (Canvas& c, Point<float> centre, float knobRadius)
{
    auto& g = *c.g;
    // The well is 2 units wider than the knob's radius, and the ticks start 2.5 units beyond the
    // well.
    const float well = knobRadius + 2.0f;

    Path wellPath;
    wellPath.addEllipse (Rectangle<float> (well * 2, well * 2).withCentre (centre));
    g.setColour (palette::inset.withAlpha (0.9f));
    g.fillPath (wellPath);
    c.innerShadow (wellPath, 1.6f, { 0.0f, 1.0f }, Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white.withAlpha (0.05f));
    g.drawEllipse (Rectangle<float> (well * 2 + 1.0f, well * 2 + 1.0f).withCentre (centre), 0.6f);

    // Eleven ticks across JUCE's default sweep (1.2 pi to 2.8 pi, clockwise from up).
    const float inner = well + 2.5f;
    for (int i = 0; i <= 10; ++i)
    {
        // Angles run from 1.2 pi to 2.8 pi in steps of 0.16 pi; i = 5 gives 2 pi, straight up. The
        // direction (sin, −cos) makes angles clockwise from up in y-down coordinates.
        const float angle = MathConstants<float>::pi * (1.2f + 1.6f * (float) i / 10.0f);
        // The two ends and the centre are major ticks, longer (3.6 against 2.4) and thicker.
        const bool major = (i == 0 || i == 5 || i == 10);
        const float outer = inner + (major ? 3.6f : 2.4f);
        const Point<float> dir (std::sin (angle), -std::cos (angle));
        g.setColour ((major ? palette::tick : palette::tick.withAlpha (0.55f)));
        g.drawLine (Line<float> (centre + dir * inner, centre + dir * outer), major ? 1.2f : 0.9f);
    }
}
}
