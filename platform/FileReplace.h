#pragma once

#include <juce_core/juce_core.h>

/** Replaces target with exactly these bytes, or leaves it untouched and returns false.
    The bytes go to a hidden temporary file beside the target first; the target is replaced
    only after the stream and the written size check out (an empty block writes an empty file). */
bool replaceFileContent (const juce::File& target, const void* data, size_t size);
