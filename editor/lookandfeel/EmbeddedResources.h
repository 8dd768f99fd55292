#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One embedded resource: its bytes and their count (nullptr and 0 when it isn't compiled in). */
struct EmbeddedResource
{
    const void* data = nullptr;
    int size = 0;
};

/** Looks an embedded resource up by its BinaryData name, e.g. "knob_png".
    Looking it up by name lets the look-and-feels build (and fall back to their
    plain drawing) in a tree that has no artwork yet. */
EmbeddedResource getEmbeddedResource (const char* resourceName);

/** The embedded image of that name through the ImageCache; an invalid image if it's missing. */
juce::Image loadEmbeddedImage (const char* resourceName);
