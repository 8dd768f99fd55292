#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a 2x-resolution image at scale * half its pixel size, centred on the point.
    Sets no resampling quality: callers choose it. An invalid image draws nothing. */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY, float scale);

/** Draws an image at scale times its pixel size, turned by angle (radians, clockwise) about its
    own centre, which lands on (centreX, centreY): the knobs, never fitted to their area. */
void drawImageTurned (juce::Graphics& g, const juce::Image& image, float scale, float angle, float centreX, float centreY);

/** A copy with every pixel's HSB saturation and brightness multiplied (each capped at 1),
    alpha kept: the disabled look of a control image. Invalid in, invalid out. */
juce::Image scaleImageSaturationBrightness (const juce::Image& image, float saturationFactor, float brightnessFactor);

/** A copy turned a quarter turn clockwise (the source's top edge becomes the right edge).
    Invalid in, invalid out. */
juce::Image rotateImage90 (const juce::Image& image);
