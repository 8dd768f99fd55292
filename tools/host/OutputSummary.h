#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** What the render command reports about its audio: the peak of the finite samples and how
    many samples are not finite (JUCE's magnitude of a buffer holding NaN reads as 0). */
struct OutputSummary
{
    float peak = 0.0f;
    juce::int64 nonFinite = 0;

    static OutputSummary of (const juce::AudioBuffer<float>& audio)
    {
        OutputSummary s;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const float x = audio.getSample (ch, i);
                if (std::isfinite (x))
                    s.peak = juce::jmax (s.peak, std::abs (x));
                else
                    ++s.nonFinite;
            }
        return s;
    }
};
