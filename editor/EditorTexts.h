#pragma once

#include <juce_core/juce_core.h>

/** Fixed texts of the editor and its windows. */
namespace EditorTexts
{
    /** The maker's site: shown on the web link, and the page it opens. */
    inline const char* const makerSiteName = "www.drovik.example";
    inline const char* const makerSiteUrl = "https://www.drovik.example/";

    /** The names of the voice types 0 to 4. */
    inline const char* const voiceTypeNames[] = { "Bass", "Male", "Female", "Child", "Monk" };

    /** The letters of the vowel ids 0 to 4. */
    inline const char* const vowelLetters[] = { "O", "I", "E", "A", "U" };
}
