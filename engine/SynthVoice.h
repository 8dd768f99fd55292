#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Lfo.h"
#include "LfoEnvelope.h"

namespace juce { class Random; }

/** Counts note starts across every instance in the process; a voice keeps the
    value after its own increment, and voice stealing takes the smallest. */
extern std::atomic<int> noteOnCounter;

/** The calling thread's generator for voice noise and pan positions, seeded
    randomly on first use; voices rendering on one thread share it. */
juce::Random& getVoiceRandom() noexcept;

/** Stores a pitch-bend range in semitones into the process-wide globalPitchBendRange. */
void setGlobalPitchBendRange (int semitones) noexcept;

/** The last result of a pure function of two values, kept until either value
    changes bit for bit; a hit returns exactly what recomputing would. */
template <typename A, typename B>
struct ExactMemo
{
    template <typename Compute>
    float get (A a, B b, Compute&& compute) noexcept
    {
        if (! (filled && sameBits (a, lastA) && sameBits (b, lastB)))
        {
            lastA = a;
            lastB = b;
            value = compute (a, b);
            filled = true;
        }

        return value;
    }

    template <typename T>
    static bool sameBits (T x, T y) noexcept { return std::memcmp (&x, &y, sizeof (T)) == 0; }

    A lastA {};
    B lastB {};
    float value = 0.0f;
    bool filled = false;
};

/** One sounding note: a band-limited falling sawtooth plus white noise under a
    linear attack and an exponential-curve release, with its own vibrato LFO and
    LFO envelope, a constant-power pan position, a detune offset and a linear glide.

    The voice reads the processor's settings through pointers at every use, so a
    change reaches it at the next sample. Everything runs at 8 x the host rate.
    No allocation, no locks; audio thread only. */
struct SynthVoice
{
    enum Stage : int
    {
        idle    = 0,
        attack  = 1,
        sustain = 2,
        release = 3
    };

    /** The twenty processor members a voice reads (panSide is also written).
        They must outlive the voice. */
    struct Settings
    {
        const std::atomic<float>* attackMs;                  // ms
        const std::atomic<float>* releaseMs;                 // ms
        const std::atomic<float>* velocitySensitivityAmount; // 0 to 1
        const std::atomic<float>* detuneDepth;               // semitones per unit of detuneOffset
        const std::atomic<float>* spreadDepth;               // pan width 0 to 1
        const float* lfoDepth;                               // octaves at full LFO swing
        const float* modLfoDepth;                            // octaves, added to lfoDepth
        const float* smoothedPitchBend;                      // -1 to 1
        const std::atomic<float>* lfoEnvDelayTimeMs;         // ms
        const std::atomic<float>* lfoEnvAttackTimeMs;        // ms
        const std::atomic<float>* lfoEnvReleaseTimeMs;       // ms
        const std::atomic<bool>* isLfoPitch;
        const std::atomic<bool>* isLfoEnv;
        const std::atomic<bool>* isLfoKbReset;
        const std::atomic<float>* lfoPhase;                  // table units, 0 to < 2048
        const std::atomic<float>* oscGain;                   // sawtooth level
        const std::atomic<float>* airGain;                   // noise level
        const std::atomic<float>* tune;                      // semitones
        std::atomic<int>* panSide;                           // +1 or -1, flipped by every randomisePan
        const std::atomic<bool>* isGlideLegato;
    };

    explicit SynthVoice (const Settings& settings) noexcept;

    /** Same as the Settings constructor, the pointers in the same order. */
    SynthVoice (const std::atomic<float>* attackMs, const std::atomic<float>* releaseMs,
                const std::atomic<float>* velocitySensitivityAmount, const std::atomic<float>* detuneDepth,
                const std::atomic<float>* spreadDepth, const float* lfoDepth, const float* modLfoDepth,
                const float* smoothedPitchBend, const std::atomic<float>* lfoEnvDelayTimeMs,
                const std::atomic<float>* lfoEnvAttackTimeMs, const std::atomic<float>* lfoEnvReleaseTimeMs,
                const std::atomic<bool>* isLfoPitch, const std::atomic<bool>* isLfoEnv,
                const std::atomic<bool>* isLfoKbReset, const std::atomic<float>* lfoPhase,
                const std::atomic<float>* oscGain, const std::atomic<float>* airGain,
                const std::atomic<float>* tune, std::atomic<int>* panSide,
                const std::atomic<bool>* isGlideLegato) noexcept;

    /** Builds N voices bound to the same settings, e.g. for a std::array member. */
    template <std::size_t N>
    static std::array<SynthVoice, N> makeArray (const Settings& settings) noexcept
    {
        return makeArrayImpl (settings, std::make_index_sequence<N>());
    }

    //==============================================================================
    /** Takes the host rate in Hz; oscillator, envelope, LFO and LFO envelope run at 8 x it. */
    void setSampleRate (double hostSampleRate) noexcept;

    /** Starts (or restarts) a note. Set baseFrequency, detuneOffset, the pan
        (randomisePan) and, in mono mode, the glide steps first. With legato the
        level is kept; a releasing voice always resumes from its current loudness. */
    void startNote (int midiNote, float noteVelocity, bool legato) noexcept;

    /** Starts the release from the current loudness and releases the LFO envelope. */
    void releaseNote() noexcept;

    /** Next output sample at the oversampled rate (mono, before panning). */
    float renderSample() noexcept;

    /** The amplitude envelope's step of renderSample alone: advances it and returns its value. */
    float nextEnvelope() noexcept;

    /** Ticks the LFO envelope and the LFO and recomputes frequency. Once per
        oversampled sample, before renderSample. */
    void updateFrequency() noexcept;

    /** One glide step towards targetHz. Once per oversampled sample before
        updateFrequency, only while gliding is enabled in mono mode. */
    void advanceGlide (float targetHz) noexcept;

    /** Draws a new pan position on the side given by panSide, then flips panSide. */
    void randomisePan() noexcept;

    /** Recomputes leftGain and rightGain if the spread changed since the last computation. */
    void updatePanGains() noexcept;

    /** Restarts the LFO envelope from level 0. */
    void restartLfoEnvelope() noexcept;

    /** Sets the vibrato LFO rate in Hz. */
    void setLfoRate (float hz) noexcept                  { lfo.setRate (hz); }

    /** Glide length in oversampled samples. */
    void setGlideSteps (float steps) noexcept            { glideStepsLeft = steps; }
    /** Note frequency in Hz before detune and modulation. */
    void setBaseFrequency (float hz) noexcept            { baseFrequency = hz; }
    /** Detune in units of detuneDepth semitones. */
    void setDetuneOffset (float offset) noexcept         { detuneOffset = offset; }

    float getLeftGain() const noexcept                   { return leftGain; }
    float getRightGain() const noexcept                  { return rightGain; }
    int getNote() const noexcept                         { return note; }
    int getNoteOnSerial() const noexcept                 { return noteOnSerial; }

    bool isIdle() const noexcept                         { return stage == idle; }
    bool isReleasing() const noexcept                    { return stage == release; }
    bool isActive() const noexcept                       { return stage != idle; }

    //==============================================================================
    // The pieces of the arithmetic that the lane-wise render (VoiceLaneRender) shares
    // with this one-voice render, so both compute them the same way.

    /** Release output at curve position x: 1 at x = 1, 0 at x = 0, exponential in between. */
    static float releaseCurve (float x) noexcept;
    /** Attack or release step per oversampled sample; a time of 0 or below takes one step. */
    static float envelopeStep (float timeMs, double hostSampleRate) noexcept;
    /** The oscillator phase increment per oversampled sample for a frequency at a host rate. */
    static float oscillatorStep (float hz, double hostSampleRate) noexcept;
    /** Brings an oscillator phase that one wrap did not bring into [0, 1) there; non-finite gives 0. */
    static float rewrapPhase (float phase) noexcept;

    /** 2^(detune semitones / 12) for the current depth and offset (kept until they change). */
    float currentDetuneFactor() noexcept;
    /** 2^(tune / 12) for the current tune (kept until it changes). */
    float currentTuningFactor() noexcept;
    /** 2^(bend range / 12 x smoothed bend) for the current bend (kept until it changes). */
    float currentBendFactor() noexcept;
    /** 2^exponent, kept until the exponent changes. */
    float vibratoFactor (float exponent) noexcept;

    //==============================================================================
    double sampleRate = 44100.0;     // host rate, Hz; the oscillator runs at 8 x this
    float frequency = 440.0f;        // oscillator frequency, Hz
    float phase = 0.0f;              // oscillator phase [0, 1), never reset by a note
    int stage = idle;
    float level = 0.0f;              // output in attack/sustain, curve position x in release
    float releaseOutput = 0.0f;      // last output of the release curve
    double envSampleRate = 44100.0;  // host rate, Hz; the envelope runs at 8 x this
    const std::atomic<float>* attackMs;
    const std::atomic<float>* releaseMs;
    Lfo lfo;                         // vibrato
    int note = -1;                   // MIDI note, -1 for none
    float velocity = 1.0f;           // 0 to 1
    const std::atomic<float>* velocitySensitivityAmount;
    int noteOnSerial = 0;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float panPosition = 0.0f;        // -1 to 1
    float detuneOffset = 0.0f;       // units of detuneDepth semitones
    float baseFrequency = 0.0f;      // Hz
    const std::atomic<float>* detuneDepth;
    const std::atomic<float>* spreadDepth;
    float cachedSpread = 0.0f;       // spread the gains were computed for
    float glideCurrentHz = 0.0f;     // 0 until the voice first glides or follows a legato target
    float glideStepsLeft = 0.0f;     // oversampled samples
    const float* lfoDepth;
    const float* modLfoDepth;
    const float* smoothedPitchBend;
    LfoEnvelope lfoEnvelope;
    const std::atomic<bool>* isLfoPitch;
    const std::atomic<bool>* isLfoEnv;
    const std::atomic<bool>* isLfoKbReset;
    const std::atomic<float>* lfoPhase;
    const std::atomic<float>* oscGain;
    const std::atomic<float>* airGain;
    const std::atomic<float>* tune;
    std::atomic<int>* panSide;
    const std::atomic<bool>* isGlideLegato;
    float oscillatorGain;            // fixed sawtooth gain, sqrt 2

    // Results that only change when their inputs do; most inputs hold still for many samples.
    ExactMemo<float, float> detuneFactor;    // detune depth, detune offset
    ExactMemo<float, float> tuningFactor;    // tune, unused
    ExactMemo<float, float> vibrato;         // exponent, unused
    ExactMemo<int, float> bend;              // bend range, smoothed bend
    ExactMemo<float, double> attackStep;     // attack ms, host rate
    ExactMemo<float, double> releaseStep;    // release ms, host rate
    ExactMemo<float, double> phaseStep;      // frequency, host rate

private:
    template <std::size_t... I>
    static std::array<SynthVoice, sizeof... (I)> makeArrayImpl (const Settings& s, std::index_sequence<I...>) noexcept
    {
        return { { ((void) I, SynthVoice (s))... } };
    }
};
