/*
 * Hosts a single processor the way a plugin host would. The constructor optionally switches the
 * output bus to mono, then sets the rate and block size and prepares the processor. The MIDI
 * helpers queue events at offset 0 in one buffer, which the next renderBlock hands to processBlock
 * and then empties. Each rendered block is appended to left and right, which the tests then
 * measure or hash. The processor is released in the destructor.
 */
#pragma once

#include "engine/PluginProcessor.h"

#include <memory>
#include <vector>

/** Drives one processor like a host: MIDI queued for the next block, fixed-size
    blocks, the rendered channels appended to left/right. */
struct RenderHarness
{
    explicit RenderHarness (double sampleRate = 48000.0, int blockSize = 512, int numChannels = 2)
        : rate (sampleRate), block (blockSize), channels (numChannels)
    {
        /* Only a count of 1 changes the bus layout. Other counts keep the processor's default
           layout, while the buffer still gets numChannels channels. */
        if (numChannels == 1)
        {
            auto layout = processor->getBusesLayout();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            processor->setBusesLayout (layout);
        }
        /* Sets the processor's own rate and block-size details before prepareToPlay, so what the
           processor reports matches what it was prepared with. */
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        buffer.setSize (numChannels, block);
    }

    ~RenderHarness() { processor->releaseResources(); }

    Torvin_HalcyraAudioProcessor& p() { return *processor; }

    static void set (juce::RangedAudioParameter* param, float value)
    {
        /* Takes the value in the parameter's own units, for example milliseconds or hertz, and
           converts it to the normalised 0 to 1 range the parameter stores. */
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    void noteOn (int note, int velocity = 100)  { add (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity)); }
    void noteOff (int note)                     { add (juce::MidiMessage::noteOff (1, note)); }
    void controller (int number, int value)     { add (juce::MidiMessage::controllerEvent (1, number, value)); }
    void pressure (int value)                   { add (juce::MidiMessage::channelPressureChange (1, value)); }
    void pitchWheel (int value14)               { add (juce::MidiMessage::pitchWheel (1, value14)); }
    /* Every event goes at sample 0, so events take effect at the start of the next rendered block,
       in the order they were added. */
    void add (const juce::MidiMessage& m)       { midi.addEvent (m, 0); }

    /** Renders whole blocks covering at least the given number of samples. */
    void render (int numSamples)
    {
        /* Rounds up to whole blocks. For example, render (1000) with a 512-sample block renders 2
           blocks, or 1024 samples. */
        for (int done = 0; done < numSamples; done += block)
            renderBlock();
    }

    /* 0.5 s at 48000 Hz is 24000 samples, which a 512-sample block covers with 47 blocks, or 24064
       samples. */
    void renderSeconds (double seconds) { render ((int) std::ceil (seconds * rate)); }

    void renderBlock()
    {
        /* Restores the buffer to the harness size without reallocating and without clearing it, so
           the previous block's samples are still in it when processBlock runs. */
        buffer.setSize (channels, block, false, false, true);
        processor->processBlock (buffer, midi);
        /* Clearing after each block delivers each queued event exactly once. */
        midi.clear();
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        if (channels > 1)
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }

    /** Samples [from, to) seconds of the left channel. */
    std::vector<float> leftBetween (double from, double to) const
    {
        /* Both ends are truncated to whole samples. Only the end is clamped to what was rendered,
           so from must not lie past the end of left. */
        const auto a = (size_t) (from * rate), b = std::min (left.size(), (size_t) (to * rate));
        return { left.begin() + (std::ptrdiff_t) a, left.begin() + (std::ptrdiff_t) b };
    }

    double rate;
    int block, channels;
    /* Members are constructed in declaration order, so the processor already exists when the
       constructor body uses it. */
    std::unique_ptr<Torvin_HalcyraAudioProcessor> processor = std::make_unique<Torvin_HalcyraAudioProcessor>();
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> left, right;
};
