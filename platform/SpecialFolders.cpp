/*
 * Looks up the user's application-data and desktop folders through JUCE, but only after checking
 * that the home folder is a real directory other than the root. Each lookup gives an invalid File
 * when there is no such home folder.
 */
#include "SpecialFolders.h"

namespace
{
    // An unset or empty HOME makes JUCE resolve "~" to the root, which is no place for files.
    juce::File usableHomeFolder()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (home.getFullPathName().isEmpty() || home.isRoot() || ! home.isDirectory())
            return {};

        return home;
    }

    bool isInside (const juce::File& folder, const juce::File& home)
    {
        return folder != juce::File() && folder.isAChildOf (home);
    }
}

namespace SpecialFolders
{
    juce::File getApplicationDataFolder()
    {
        const auto home = usableHomeFolder();

        if (home == juce::File())
            return {};

        const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        // A data folder that resolves outside home is refused too, so callers get an invalid File
        // rather than some other location.
        return isInside (folder, home) ? folder : juce::File();
    }

    juce::File getDesktopFolder()
    {
        const auto home = usableHomeFolder();

        if (home == juce::File())
            return {};

        const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        return desktop.isDirectory() ? desktop : home;
    }
}
