#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** Small tools for judging rendered pictures by numbers rather than by exact pixels. */
namespace ImageProbe
{
    /** How much of a pixel (0..1) belongs to what is being measured. */
    using Coverage = std::function<float (juce::Colour)>;

    inline float alpha (juce::Colour c)  { return c.getFloatAlpha(); }
    inline float red (juce::Colour c)    { return c.getFloatAlpha() * c.getFloatRed(); }
    inline float green (juce::Colour c)  { return c.getFloatAlpha() * c.getFloatGreen(); }
    inline float blue (juce::Colour c)   { return c.getFloatAlpha() * c.getFloatBlue(); }

    /** Size and centre of a drawn shape, robust to antialiased and resampled edges:
        width is the largest coverage sum of a row, height that of a column, the centre
        the coverage-weighted mean of the pixel centres. */
    struct Extent
    {
        float width = 0.0f, height = 0.0f, centreX = 0.0f, centreY = 0.0f, total = 0.0f;
    };

    inline Extent measure (const juce::Image& image, const Coverage& coverage)
    {
        Extent e;
        std::vector<float> columns ((size_t) image.getWidth(), 0.0f);
        double sumX = 0.0, sumY = 0.0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            float row = 0.0f;

            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = coverage (image.getPixelAt (x, y));
                row += c;
                columns[(size_t) x] += c;
                sumX += (x + 0.5) * c;
                sumY += (y + 0.5) * c;
                e.total += c;
            }

            e.width = juce::jmax (e.width, row);
        }

        for (auto c : columns)
            e.height = juce::jmax (e.height, c);

        if (e.total > 0.0f)
        {
            e.centreX = (float) (sumX / e.total);
            e.centreY = (float) (sumY / e.total);
        }

        return e;
    }

    inline juce::Image solidImage (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    /** Paints into a fresh transparent image of the given size. */
    inline juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    }

    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** A pixel's premultiplied channels, so that fully transparent pixels always compare equal. */
    inline std::array<int, 4> premultiplied (juce::Colour c)
    {
        const int a = c.getAlpha();
        return { a, c.getRed() * a / 255, c.getGreen() * a / 255, c.getBlue() * a / 255 };
    }

    /** Largest per-channel difference (0..255) between two images of the same size. */
    inline int maxDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return 255;

        int worst = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = premultiplied (a.getPixelAt (x, y));
                const auto q = premultiplied (b.getPixelAt (x, y));

                for (size_t i = 0; i < 4; ++i)
                    worst = juce::jmax (worst, std::abs (p[i] - q[i]));
            }
        }

        return worst;
    }

    /** Mean per-channel difference (0..255) between two images of the same size. */
    inline double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return 255.0;

        double sum = 0.0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = premultiplied (a.getPixelAt (x, y));
                const auto q = premultiplied (b.getPixelAt (x, y));

                for (size_t i = 0; i < 4; ++i)
                    sum += std::abs (p[i] - q[i]);
            }
        }

        return sum / (4.0 * a.getWidth() * a.getHeight());
    }

    inline juce::MemoryBlock pngBytes (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }
}
