#pragma once

#include <juce_core/juce_core.h>

/** The desktop's special folders, as the preset storage and the formant-table export use them. */
namespace SpecialFolders
{
    /** The user's application-data folder (~/.config here), or an invalid File when the user
        has no usable home folder, so that callers never write at the file-system root. */
    juce::File getApplicationDataFolder();

    /** The user's desktop; the home folder where there is no desktop folder, and an invalid
        File when there is no usable home folder either. */
    juce::File getDesktopFolder();
}
