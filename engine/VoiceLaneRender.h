#pragma once

#include <array>

#include "SynthVoice.h"

/** What a block of voice rendering needs besides the voices and their settings. */
struct VoiceBlockControls
{
    bool gliding = false;        // mono mode with a glide time above 0
    float glideTargetHz = 0.0f;
    float lfoRateHz = 5.0f;
};

/** Renders numSamples oversampled samples of every sounding voice and writes the
    panned sum (before the soft clip) to left and right; writes zeros when none sounds.

    Bit for bit the same as taking the sounding voices one after another each sample
    (advanceGlide when gliding, setLfoRate, updateFrequency, renderSample, the pan
    gains held before updatePanGains, summed in voice order), including the noise
    drawn from the thread's voice generator. But each voice goes through a chunk of
    samples at a time: its recurrences in sample order, everything else four samples
    to a SIMD register (see VoiceChunk); settings are read once per block. */
void renderVoiceSum (std::array<SynthVoice, 8>& voices, const VoiceBlockControls& controls,
                     float* left, float* right, int numSamples) noexcept;
