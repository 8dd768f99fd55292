#include "PluginProcessor.h"

#include "LfoSineTable.h"
#include "VoiceLaneRender.h"

#include <algorithm>
#include <cmath>

void Torvin_HalcyraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    resetHandover.audioStarting();

    for (auto& voice : voices)
        voice.setSampleRate (sampleRate);

    fillLfoSineTable();

    for (auto* bank : { &highCutLeft, &highCutRight, &lowCutLeft, &lowCutRight })
        for (auto& filter : *bank)
            if (! std::isfinite (filter.state))
                filter.reset(); // the states run on across restarts, but a NaN would never leave

    for (auto* bank : { &highCutLeft, &highCutRight })
        for (auto& filter : *bank)
        {
            filter.setSampleRate (sampleRate);
            filter.setCutoff (20000.0f);
        }

    for (auto* bank : { &lowCutLeft, &lowCutRight })
        for (auto& filter : *bank)
        {
            filter.setSampleRate (sampleRate);
            filter.setCutoff (20.0f);
        }

    for (auto* s : { &highCutSmoother, &lowCutSmoother, &vowelSmoother, &formantStretchSmoother,
                     &mwVowelSmoother, &atVowelSmoother, &mwLfoSmoother, &atLfoSmoother,
                     &pitchBendSmoother, &formantBendSmoother })
        s->reset (sampleRate, 0.02);

    for (auto* s : { &mwVowelSmoother, &atVowelSmoother, &mwLfoSmoother, &atLfoSmoother,
                     &pitchBendSmoother, &formantBendSmoother })
        s->setCurrentAndTargetValue (0.0f);

    if (! stateLoaded)
    {
        highCutSmoother.setCurrentAndTargetValue (20000.0f);
        lowCutSmoother.setCurrentAndTargetValue (20.0f);
        vowelSmoother.setCurrentAndTargetValue (400.0f);
        formantStretchSmoother.setCurrentAndTargetValue (1.0f);
    }
    else
    {
        // A restored state starts where it was saved rather than sweeping up from 0 Hz.
        highCutSmoother.setCurrentAndTargetValue (highCutParam->get());
        lowCutSmoother.setCurrentAndTargetValue (lowCutParam->get());
        vowelSmoother.setCurrentAndTargetValue (vowelPosParam->get());
        formantStretchSmoother.setCurrentAndTargetValue (formantStretchParam->get());
    }

    formantBank.prepare (sampleRate);

    clipHoldSamples = (int) (sampleRate * 8.0 / 30.0);

    preparedBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    oversampler->initProcessing ((size_t) preparedBlockSize);
    hostRateScratch.setSize (2, preparedBlockSize);
    hostRateScratch.clear();

    {
        // The up-sampled block is overwritten by the voices before anyone reads it, and the
        // down pass keeps its own filter state, so the up pass only serves to find the block.
        // Check twice that it always hands back the same memory; then processBlock can skip it.
        juce::dsp::AudioBlock<float> scratch (hostRateScratch);
        const auto first = oversampler->processSamplesUp (scratch);
        const auto second = oversampler->processSamplesUp (scratch.getSubBlock (0, 1));
        oversampledChannels[0] = first.getChannelPointer (0);
        oversampledChannels[1] = first.getChannelPointer (1);
        oversampledBufferIsStable = first.getNumChannels() == 2
                                    && first.getNumSamples() == (size_t) preparedBlockSize * 8
                                    && second.getChannelPointer (0) == oversampledChannels[0]
                                    && second.getChannelPointer (1) == oversampledChannels[1];
    }
    oversampler->reset();

    currentSampleRate = (float) sampleRate;
    globalLfo.setSampleRate (sampleRate / 8.0);
    globalLfoEnvelope.setSampleRate (sampleRate / 8.0);

    applyResetRequests (resetHandover.takePending());
}

void Torvin_HalcyraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    if (const auto requests = resetHandover.takePending())
        applyResetRequests (requests);

    const int numSamples = buffer.getNumSamples();
    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    const int numStackedVoices = takeParameterSnapshot();
    const bool monoMode = numStackedVoices > 0;

    for (const auto metadata : midiMessages)
        handleMidiEvent (metadata.data, metadata.numBytes, numStackedVoices);

    if (std::all_of (voices.begin(), voices.end(), [] (const SynthVoice& v) { return v.isIdle(); }))
        return;

    if (numSamples == 0 || preparedBlockSize == 0 || buffer.getNumChannels() == 0)
        return;

    // A mono output gets the mid of the two sides, so voices panned right are heard as well.
    const bool stereoOut = buffer.getNumChannels() >= 2;
    float* out0 = buffer.getWritePointer (0);
    float* out1 = stereoOut ? buffer.getWritePointer (1) : nullptr;

    // A block longer than prepared renders in pieces with the same result: everything is
    // streamed sample by sample, and every piece's voices read the depth and bend that the
    // post chain left at the end of the previous block, as one whole block would.
    const float blockLfoDepth = lfoDepth, blockModLfoDepth = modLfoDepth, blockPitchBend = smoothedPitchBend;

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int n = juce::jmin (preparedBlockSize, numSamples - start);
        lfoDepth = blockLfoDepth;
        modLfoDepth = blockModLfoDepth;
        smoothedPitchBend = blockPitchBend;

        juce::dsp::AudioBlock<float> oversampled;
        if (oversampledBufferIsStable)
        {
            oversampled = juce::dsp::AudioBlock<float> (oversampledChannels, 2, (size_t) n * 8);
        }
        else
        {
            juce::dsp::AudioBlock<float> up (hostRateScratch);
            oversampled = oversampler->processSamplesUp (up.getSubBlock (0, (size_t) n));
        }

        renderVoices (oversampled, monoMode);

        juce::dsp::AudioBlock<float> down (hostRateScratch);
        auto downBlock = down.getSubBlock (0, (size_t) n);
        oversampler->processSamplesDown (downBlock);

        // Without a second host channel the right side is written over its own input (each
        // sample is read before it is written), then mixed in.
        float* right = hostRateScratch.getWritePointer (1);
        renderPostChain (hostRateScratch.getWritePointer (0), right,
                         out0 + start, stereoOut ? out1 + start : right, n);

        if (! stereoOut)
            for (int j = 0; j < n; ++j)
                out0[start + j] = (out0[start + j] + right[j]) * 0.5f;
    }
}

//==============================================================================
namespace
{
    /** Whether the soft clip bends this value: outside the threshold around the bias. */
    bool beyondClipThreshold (float y, float bias, float threshold) noexcept
    {
        return std::abs (y + bias) > threshold;
    }

    /** Counts the clip hold down by this many unbent values (one per sample of one side);
        the value that finds it run out puts the flag out. */
    void countDownClipHold (int& counter, bool& active, int values) noexcept
    {
        if (counter >= values)
        {
            counter -= values;
        }
        else
        {
            counter = 0;
            active = false;
        }
    }
}

float Torvin_HalcyraAudioProcessor::softClip (float y) noexcept
{
    if (beyondClipThreshold (y, clipBias, clipThreshold))
    {
        clipActive = true;
        clipHoldCounter = clipHoldSamples;
        const float x = y + clipBias;
        const float magnitude = std::abs (x);
        const float d = clipCeiling - clipThreshold;
        const float sign = x > 0.0f ? 1.0f : -1.0f;
        return ((std::tanh ((magnitude - clipThreshold) / d) * d) + clipThreshold) * sign - clipBias;
    }

    countDownClipHold (clipHoldCounter, clipActive, 1);
    return y;
}

void Torvin_HalcyraAudioProcessor::renderVoices (juce::dsp::AudioBlock<float>& block, bool monoMode) noexcept
{
    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const auto numOversampled = (int) block.getNumSamples();

    // Read once per block: every voice of every sample sees the same setting.
    VoiceBlockControls controls;
    controls.gliding = monoMode && glideParam->get() > 0.0f;
    controls.glideTargetHz = glideTargetHz;
    controls.lfoRateHz = lfoRateParam->get();

    renderVoiceSum (voices, controls, left, right, numOversampled);

    for (int i = 0; i < numOversampled;)
    {
        if (i + 4 <= numOversampled && ! anyWouldClip (left + i, right + i))
        {
            // Four samples of both sides pass unchanged: only the hold counts down, once per value.
            countDownClipHold (clipHoldCounter, clipActive, 8);
            i += 4;
        }
        else
        {
            left[i] = softClip (left[i]);
            right[i] = softClip (right[i]);
            ++i;
        }

        // Only this thread writes the flag, so storing just the changes is the same as storing every sample.
        if (clipActive != lastClipIndicator)
        {
            clipIndicator = clipActive;
            lastClipIndicator = clipActive;
        }
    }
}

bool Torvin_HalcyraAudioProcessor::anyWouldClip (const float* left, const float* right) const noexcept
{
    // The soft clip's test, four samples of each side at once.
    bool clips = false;
    for (int k = 0; k < 4; ++k)
        clips = clips | beyondClipThreshold (left[k], clipBias, clipThreshold) | beyondClipThreshold (right[k], clipBias, clipThreshold);
    return clips;
}

void Torvin_HalcyraAudioProcessor::renderPostChain (float* left, float* right, float* out0, float* out1, int numSamples) noexcept
{
    // Written only by the MIDI step of this thread, so constant for the block.
    const float modWheel = modWheelValue.load (std::memory_order_relaxed);
    const float pressure = channelPressureValue;
    const float bend = pitchBendValue;

    // The settings are read once per block (a change from another thread lands at the next
    // block); the smoothers whose target they fix need it set only once.
    lowCutSmoother.setTargetValue (lowCutParam->get());
    highCutSmoother.setTargetValue (highCutParam->get());
    vowelSmoother.setTargetValue (vowelPosParam->get());
    formantStretchSmoother.setTargetValue (formantStretchParam->get());
    atVowelSmoother.setTargetValue ((atVowelAmt.load() * pressure) * 800.0f);
    mwLfoSmoother.setTargetValue (mwLfoAmt.load() * modWheel);
    atLfoSmoother.setTargetValue (atLfoAmt.load() * pressure);
    pitchBendSmoother.setTargetValue (bend);
    formantBendSmoother.setTargetValue (bend);

    const float mwVowel = mwVowelAmt.load();
    const float mwVowelScaled = (mwVowel * modWheel) * 800.0f;

    const float lfoRate = lfoRateParam->get();
    if (globalLfo.rateHz != lfoRate)
        globalLfo.setRate (lfoRate);

    lfoDepth = lfoAmountParam->get() / 100.0f;
    const float volume = overallVolParam->get() / 1000.0f;
    const bool envelopeScalesLfo = isLfoEnv.load();
    const bool lfoMovesVowel = isLfoVowel.load();
    const float vowelLfoAmount = (float) vowelAmountMultuplier.load();
    const float formantLfoAmount = (float) formantAmountMultiplier.load();
    const float f = isLfoFormant.load() ? 1.0f : 0.0f;
    const float bendRange = (float) pbFormantRange.load();

    const int type = voiceType.load();
    int order[5];
    FormantFilterBank::readVowelOrder (vowelOrder, order);

    for (int j = 0; j < numSamples; ++j)
    {
        const float inL = 0.3f * left[j];
        const float inR = 0.3f * right[j];

        const float lowCut = lowCutSmoother.getNextValue();
        lowCutLeft[0].setCutoff (lowCut);
        lowCutLeft[1].setCutoff (lowCut);
        lowCutRight[0].setCutoff (lowCut);
        lowCutRight[1].setCutoff (lowCut);

        const float highCut = highCutSmoother.getNextValue();
        highCutLeft[0].setCutoff (highCut);
        highCutLeft[1].setCutoff (highCut);
        highCutRight[0].setCutoff (highCut);
        highCutRight[1].setCutoff (highCut);

        mwVowelSmoother.setTargetValue (mwVowelScaled * (mwVowelSpan / 800.0f));

        const float g = vowelSmoother.getNextValue();
        const float mw = mwVowelSmoother.getNextValue();
        const float at = atVowelSmoother.getNextValue();

        // The wheel moves the vowel towards the end it points at, by its share of the distance left.
        mwVowelSpan = mwVowel > 0.0f ? 800.0f - g : g;
        int vowelPosition = (int) ((g + mw) + at);

        const float a = mwLfoSmoother.getNextValue();
        const float b = atLfoSmoother.getNextValue();
        modLfoDepth = a + b;

        smoothedPitchBend = pitchBendSmoother.getNextValue();

        const float envelope = globalLfoEnvelope.tick();
        const float k = envelopeScalesLfo ? envelope : 1.0f;
        const float lfo = globalLfo.tick();

        if (lfoMovesVowel)
            vowelPosition = (int) (((((lfoDepth + modLfoDepth) * vowelLfoAmount) * (lfo * 400.0f)) * k)
                                   + (float) vowelPosition);

        // Only this thread writes the position, and a locked store every sample is costly.
        if (currentVowelPosition.load (std::memory_order_relaxed) != vowelPosition)
            currentVowelPosition = vowelPosition;

        const float lowL = lowCutLeft[1].processHighPass (lowCutLeft[0].processHighPass (inL));
        const float lowR = lowCutRight[1].processHighPass (lowCutRight[0].processHighPass (inR));

        const float st = formantStretchSmoother.getNextValue();
        const float fb = formantBendSmoother.getNextValue();

        const float lfoExponent = ((((lfoDepth + modLfoDepth) * formantLfoAmount) * f) * k) * lfo;
        if (! (lfoExponent == lastLfoFormantExponent))
        {
            lastLfoFormantExponent = lfoExponent;
            lastLfoFactor = (float) std::pow (2.0, (double) lfoExponent);
        }

        const float bendExponent = (bendRange * fb) / 12.0f;
        if (! (bendExponent == lastBendExponent))
        {
            lastBendExponent = bendExponent;
            lastBendFactor = std::pow (2.0, (double) bendExponent);
        }

        const float stretch = (float) ((lastBendFactor * (double) lastLfoFactor) * (double) st);

        float oL, oR;
        formantBank.process (lowL, lowR, vowelPosition, type, order, stretch, oL, oR);

        const float yL = highCutLeft[1].processLowPass (highCutLeft[0].processLowPass (4.0f * oL));
        const float yR = highCutRight[1].processLowPass (highCutRight[0].processLowPass (4.0f * oR));

        out0[j] = volume * yL;
        out1[j] = volume * yR;
    }
}
