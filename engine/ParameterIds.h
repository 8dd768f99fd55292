/*
 * Fifteen string constants give each host parameter its ID. They are listed in the same order
 * createParameters adds the parameters, and inline constexpr lets every file include them with a
 * single definition.
 */
#pragma once

/** Host parameter IDs, in host order. Changing one breaks saved automation. */
namespace ParameterIds
{
    inline constexpr const char* overallVol     = "overallVol";
    inline constexpr const char* vowelPos       = "vowelPos";
    inline constexpr const char* lfoRate        = "lfoRate";
    inline constexpr const char* lfoAmount      = "lfoAmount";
    inline constexpr const char* lfoKbReset     = "lfoKbReset";
    inline constexpr const char* formantStretch = "formantStretch";
    inline constexpr const char* glide          = "glide";
    inline constexpr const char* lowCut         = "lowCut";
    inline constexpr const char* highCut        = "highCut";
    inline constexpr const char* detune         = "detune";
    inline constexpr const char* spread         = "spread";
    inline constexpr const char* attack         = "attack";
    inline constexpr const char* release        = "release";
    inline constexpr const char* air            = "air";
    inline constexpr const char* oscVol         = "oscVol";

    /* Passed with every ParameterID, so all fifteen parameters share this one version hint. */
    inline constexpr int versionHint = 1;
}
