/*
 * Registers four Google Benchmark cases that render the synthesiser in stereo 512-sample blocks at
 * 48 kHz: a held note, an eight-note chord, eight unison voices under constantly moving
 * modulation, and an instance left idle after a released note. For each case, renderLoop builds a
 * fresh processor and lets the case's set-up lambda change fields and queue the opening MIDI.
 * Then, on every iteration, it calls the per-block lambda, renders one block and clears the MIDI.
 * A rate counter reports how much audio was rendered for the time measured.
 */
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Parameters take normalised values, so a plain value such as 10 for attack is first converted
    // through the parameter's own range, and the host is notified as for a user's edit.
    void setParam (juce::RangedAudioParameter* param, float value)
    {
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    /** Renders blocks until the iterations run out and reports seconds of audio per CPU second. */
    template <typename SetUp, typename PerBlock>
    void renderLoop (benchmark::State& state, SetUp&& setUp, PerBlock&& perBlock)
    {
        // A fixed noise seed: the same samples clip in every run, so instruction counts compare.
        getVoiceRandom() = juce::Random (1);

        Torvin_HalcyraAudioProcessor processor;
        // The rate and block size are recorded on the processor, as a host does, before it is
        // prepared.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        // Attack is set before the set-up lambda runs, so every case starts from the same
        // envelope, and a case may still override it.
        setParam (processor.attackParam, 10.0f);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Events the set-up queues stay in midi and are played by the first timed block, then
        // cleared.
        setUp (processor, midi);

        // Counts the rendered blocks, both for the rate and as the per-block lambda's phase.
        std::int64_t block = 0;
        for (auto _ : state)
        {
            perBlock (processor, midi, block++);
            processor.processBlock (buffer, midi);
            // Without this, the set-up notes and the per-block events would be played again in
            // every block.
            midi.clear();
            // Keeps the compiler from dropping the render as unused work.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Seconds of audio rendered, for example 1000 blocks × 512 / 48000 ≈ 10.67 s. kIsRate
        // divides this by the measured time, so a value of 100 means rendering runs 100 times
        // faster than playback.
        state.counters["realtime_factor"] = benchmark::Counter ((double) block * blockSize / sampleRate,
                                                                 benchmark::Counter::kIsRate);
        processor.releaseResources();
    }

    void heldNote (benchmark::State& state)
    {
        // One note, 57 at velocity 100 on channel 1, starts at the first sample and is never
        // released.
        renderLoop (state,
                    [] (auto&, juce::MidiBuffer& midi) { midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0); },
                    [] (auto&, auto&, std::int64_t) {});
    }

    void polyChord (benchmark::State& state)
    {
        renderLoop (state,
                    [] (auto&, juce::MidiBuffer& midi)
                    {
                        // All eight notes start at the first sample of the first block.
                        for (int n : { 48, 52, 55, 59, 62, 65, 69, 72 })
                            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
                    },
                    [] (auto&, auto&, std::int64_t) {});
    }

    void unisonModulated (benchmark::State& state)
    {
        renderLoop (state,
                    [] (Torvin_HalcyraAudioProcessor& p, juce::MidiBuffer& midi)
                    {
                        // Set directly on the processor, before the note arrives, so the note
                        // starts with eight unison voices and the LFO routes already in place.
                        p.unisonVoicesNum = 8;
                        p.isLfoVowel = true;
                        p.isLfoFormant = true;
                        p.mwVowelAmt = 0.5f;
                        p.mwLfoAmt = 0.2f;
                        p.pbFormantRange = 12;
                        setParam (p.lfoAmountParam, 10.0f);
                        setParam (p.detuneParam, 20.0f);
                        setParam (p.spreadParam, 80.0f);
                        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
                    },
                    [] (Torvin_HalcyraAudioProcessor&, juce::MidiBuffer& midi, std::int64_t block)
                    {
                        // Wheel and bend keep moving, so the smoothers never settle.
                        const auto phase = (int) (block % 64);
                        // A triangle over 64 blocks: phase 0 gives 0, phase 16 gives 64, and phase
                        // 48 gives 64 on the way back down.
                        const int ramp = phase < 32 ? phase * 4 : (64 - phase) * 4;
                        // Controller 1 is the modulation wheel.
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, ramp), 0);
                        // The bend is centred at 8192 when ramp is 64. Ramp 0 gives 8192 − 6400 =
                        // 1792, and ramp 124 gives 14192.
                        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (ramp - 64) * 100), 0);
                    });
    }

    void idleAfterRelease (benchmark::State& state)
    {
        renderLoop (state,
                    [] (Torvin_HalcyraAudioProcessor& p, juce::MidiBuffer&)
                    {
                        // A note with the LFO envelope played and released until everything has
                        // stopped: the state a loaded but unplayed instance sits in.
                        p.isLfoEnv = true;
                        // The short releases let everything fall silent well inside the blocks
                        // rendered below.
                        setParam (p.releaseParam, 50.0f);
                        p.lfoEnvReleaseTimeMs = 50.0f;

                        // Rendered outside the timed loop on buffers of its own, so the loop
                        // measures only the silent state.
                        juce::AudioBuffer<float> buffer (2, blockSize);
                        juce::MidiBuffer events;
                        events.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
                        p.processBlock (buffer, events);
                        events.clear();
                        events.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
                        // 20 blocks × 512 / 48000 ≈ 213 ms, four times the 50 ms releases.
                        for (int i = 0; i < 20; ++i)
                        {
                            p.processBlock (buffer, events);
                            events.clear();
                        }

                        // If any voice is still active, the case would not measure an idle
                        // instance, so the whole run stops.
                        if (! std::all_of (p.voices.begin(), p.voices.end(), [] (const auto& v) { return v.isIdle(); }))
                            std::abort();
                    },
                    [] (auto&, auto&, std::int64_t) {});
    }
}

int main (int argc, char** argv)
{
    // HALCYRA_BENCH_BLOCKS=n renders exactly n blocks per benchmark, so instruction
    // counts under callgrind compare run for run.
    const char* fixedBlocks = std::getenv ("HALCYRA_BENCH_BLOCKS");

    const std::pair<const char*, void (*) (benchmark::State&)> benchmarks[] = {
        { "render/held_note", heldNote },
        { "render/poly_chord_8", polyChord },
        { "render/unison_8_modulated", unisonModulated },
        { "render/idle_after_release", idleAfterRelease },
    };

    for (const auto& [name, fn] : benchmarks)
    {
        // Times are shown in microseconds per iteration, that is, per rendered block.
        auto* b = benchmark::RegisterBenchmark (name, fn)->Unit (benchmark::kMicrosecond);
        // When the variable is unset, Google Benchmark chooses the iteration count itself.
        if (fixedBlocks != nullptr)
            b->Iterations (std::atoll (fixedBlocks));
    }

    // Initialize takes the flags it knows out of argv; anything left over is reported and ends the
    // program with status 1.
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
