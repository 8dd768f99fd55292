#include "AudioMeasure.h"
#include "HostTool.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Writes a MIDI file holding the given notes from 0 s to offAt seconds (120 bpm, 960 ticks a beat). */
    void writeChord (const juce::File& file, std::initializer_list<int> notes, double offAt)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        const double offTick = offAt * 2.0 * 960.0;
        for (int n : notes)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0.0);
            track.addEvent (juce::MidiMessage::noteOff (1, n), offTick);
        }
        track.updateMatchedPairs();

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        midi.writeTo (out);
    }

    juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        sampleRate = reader->sampleRate;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }
}

// The built plug-in in the headless host: a held chord at the init settings
// (Male voice, vowel E at position 400) must sound at its pitches, show the
// vowel's formants, and be exactly silent once the release is over.
TEST (EndToEnd, HostRendersAHeldChordThatSingsAndThenFallsSilent)
{
    const juce::File bundle (HALCYRA_VST3_PATH);
    ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();

    const auto dir = juce::File::createTempFile ("halcyra-e2e");
    ASSERT_TRUE (dir.createDirectory());
    const auto midiFile = dir.getChildFile ("chord.mid"), wavFile = dir.getChildFile ("chord.wav");
    const std::initializer_list<int> chord { 48, 55, 64 };
    writeChord (midiFile, chord, 1.5);

    int exitCode = 0;
    const auto output = HostTool::run ("render", { "--out", wavFile.getFullPathName(), "--midi", midiFile.getFullPathName(),
                                                   "--rate", "48000", "--block", "512", "--seconds", "3.5" }, exitCode);
    ASSERT_EQ (exitCode, 0) << output;

    double rate = 0.0;
    const auto audio = readWav (wavFile, rate);
    dir.deleteRecursively();
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (audio.getNumSamples(), 3 * 48000 + 24000);

    const float* left = audio.getReadPointer (0);
    std::vector<float> held (left + (int) (0.3 * rate), left + (int) (1.45 * rate));

    const int order = 15;
    const auto power = AudioMeasure::powerSpectrum (held, order);
    const double binHz = rate / (1 << order);
    auto bandMax = [&] (double lo, double hi)
    {
        double m = 0.0;
        for (auto i = (size_t) (lo / binHz); i <= (size_t) (hi / binHz); ++i)
            m = std::max (m, power[i]);
        return m;
    };

    // Pitches: each note's fundamental is a clear line within 0.1 % (the detune is 0.01 semitone a step).
    for (int n : chord)
    {
        const double f = 440.0 * std::pow (2.0, (n - 69) / 12.0);
        SCOPED_TRACE (n);
        EXPECT_NEAR (AudioMeasure::peakFrequency (power, rate, order, f * 0.985, f * 1.015), f, f * 0.001);
        EXPECT_GT (bandMax (f * 0.995, f * 1.005), 100.0 * power[(size_t) (f * std::pow (2.0, 1.0 / 24.0) / binHz)]);
    }

    // Formants of Male E (400, 1700, 2500 Hz): the partials are loudest there and weaker between.
    const double f1 = bandMax (360, 440), f2 = bandMax (1620, 1780), f3 = bandMax (2400, 2600);
    EXPECT_GT (f1, 100.0 * bandMax (700, 1300));
    EXPECT_GT (f2, 10.0 * bandMax (1100, 1500));
    EXPECT_GT (f2, 10.0 * bandMax (1950, 2250));
    EXPECT_GT (f3, 10.0 * bandMax (1950, 2250));
    EXPECT_GT (f3, 10.0 * bandMax (2750, 3050));

    // The 1.5 s release after the note-offs at 1.5 s ends by 3.0 s; from the next block on the output is exactly 0.
    const auto silentFrom = (int) (3.0 * rate) + 2 * 512;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* x = audio.getReadPointer (ch);
        EXPECT_GT (audio.getRMSLevel (ch, (int) (2.0 * rate), (int) (0.5 * rate)), 0.0f);
        EXPECT_TRUE (std::all_of (x + silentFrom, x + audio.getNumSamples(), [] (float v) { return v == 0.0f; }));
    }
}
