/*
 * Renders one synth voice, one oversampled sample at a time. The envelope has a linear attack and
 * a release that steps along an exponential curve. The source is a sawtooth with a two-sample
 * polynomial band-limited step, plus white noise, and the pitch is the product of the base
 * frequency and the detune, vibrato, bend and tuning factors. Settings are read through pointers
 * to values the owner keeps, using relaxed loads, so they can change while audio runs.
 * setSampleRate must come first; startNote and releaseNote drive the stage machine that
 * nextEnvelope steps, while updateFrequency and advanceGlide set the pitch that renderSample
 * reads.
 */
#include "SynthVoice.h"

#include "FormantsTable.h"

#include <juce_core/juce_core.h>

#include <cmath>

// Shared by every voice: each startNote takes the next count as its noteOnSerial, so a later note
// carries a larger serial until the counter wraps.
std::atomic<int> noteOnCounter { 0 };

// Both the noise in renderSample and the pan draw in randomisePan come from this generator.
juce::Random& getVoiceRandom() noexcept
{
    // One generator per thread, so voices never share one across threads.
    static thread_local juce::Random voiceRandom;
    return voiceRandom;
}

// A relaxed store is enough here, since currentBendFactor reads the range on each call. A new
// range takes effect at the next frequency update, with no ordering against other settings.
void setGlobalPitchBendRange (int semitones) noexcept
{
    globalPitchBendRange.store (semitones, std::memory_order_relaxed);
}

namespace
{
    // Relaxed loads: each setting is read on its own, with no ordering against any other setting.
    template <typename T>
    T load (const std::atomic<T>* v) noexcept { return v->load (std::memory_order_relaxed); }

    // This is e^-4, about 0.0183, the raw curve's value at x = 0. Subtracting it and dividing by 1
    // - curveFloor makes releaseCurve(0) exactly 0 and releaseCurve(1) exactly 1.
    const float curveFloor = std::exp (-4.0f);
}

// Maps a release position x, which falls from 1 to 0, to a loudness. At x = 0.5 the result is
// (e^-2 - 0.0183) / 0.9817, about 0.119, so most of the drop happens early in the release.
float SynthVoice::releaseCurve (float x) noexcept
{
    return (std::exp ((1.0f - x) * -4.0f) - curveFloor) / (1.0f - curveFloor);
}

// Gives the level change per oversampled sample that makes a full 0-to-1 ramp last timeMs. At 48
// kHz and 200 ms that is 1000 / (200 × 48000 × 8), about 1.30e-5, or 76800 steps. A time of zero
// or less gives 1, which completes the ramp in a single step.
float SynthVoice::envelopeStep (float timeMs, double hostSampleRate) noexcept
{
    return timeMs <= 0.0f ? 1.0f : (float) (1000.0 / ((double) timeMs * hostSampleRate * 8.0));
}

// Gives the phase increment in cycles per oversampled sample. 440 Hz at 48 kHz gives 440 / 384000,
// about 0.001146.
float SynthVoice::oscillatorStep (float hz, double hostSampleRate) noexcept
{
    return (float) ((double) hz / (hostSampleRate * 8.0));
}

// Keeps only the fractional part: 2.3 becomes 0.3 and -0.25 becomes 0.75. A NaN or infinite phase
// restarts at 0 instead of spreading into every later sample.
float SynthVoice::rewrapPhase (float p) noexcept
{
    return std::isfinite (p) ? p - std::floor (p) : 0.0f;
}

// Only pointers are stored here, and every setting is read later at render time. oscillatorGain is
// √2, about 1.414, and it scales the saw.
SynthVoice::SynthVoice (const Settings& s) noexcept
    : attackMs (s.attackMs),
      releaseMs (s.releaseMs),
      velocitySensitivityAmount (s.velocitySensitivityAmount),
      detuneDepth (s.detuneDepth),
      spreadDepth (s.spreadDepth),
      lfoDepth (s.lfoDepth),
      modLfoDepth (s.modLfoDepth),
      smoothedPitchBend (s.smoothedPitchBend),
      lfoEnvelope (s.lfoEnvDelayTimeMs, s.lfoEnvAttackTimeMs, s.lfoEnvReleaseTimeMs),
      isLfoPitch (s.isLfoPitch),
      isLfoEnv (s.isLfoEnv),
      isLfoKbReset (s.isLfoKbReset),
      lfoPhase (s.lfoPhase),
      oscGain (s.oscGain),
      airGain (s.airGain),
      tune (s.tune),
      panSide (s.panSide),
      isGlideLegato (s.isGlideLegato),
      oscillatorGain (std::sqrt (2.0f))
{
}

// Packs the separate pointers into Settings in the same order and delegates, so both constructors
// build the same voice.
SynthVoice::SynthVoice (const std::atomic<float>* attackMs_, const std::atomic<float>* releaseMs_,
                        const std::atomic<float>* velocitySensitivityAmount_, const std::atomic<float>* detuneDepth_,
                        const std::atomic<float>* spreadDepth_, const float* lfoDepth_, const float* modLfoDepth_,
                        const float* smoothedPitchBend_, const std::atomic<float>* lfoEnvDelayTimeMs_,
                        const std::atomic<float>* lfoEnvAttackTimeMs_, const std::atomic<float>* lfoEnvReleaseTimeMs_,
                        const std::atomic<bool>* isLfoPitch_, const std::atomic<bool>* isLfoEnv_,
                        const std::atomic<bool>* isLfoKbReset_, const std::atomic<float>* lfoPhase_,
                        const std::atomic<float>* oscGain_, const std::atomic<float>* airGain_,
                        const std::atomic<float>* tune_, std::atomic<int>* panSide_,
                        const std::atomic<bool>* isGlideLegato_) noexcept
    : SynthVoice (Settings { attackMs_, releaseMs_, velocitySensitivityAmount_, detuneDepth_, spreadDepth_,
                             lfoDepth_, modLfoDepth_, smoothedPitchBend_, lfoEnvDelayTimeMs_,
                             lfoEnvAttackTimeMs_, lfoEnvReleaseTimeMs_, isLfoPitch_, isLfoEnv_,
                             isLfoKbReset_, lfoPhase_, oscGain_, airGain_, tune_, panSide_, isGlideLegato_ })
{
}

//==============================================================================
void SynthVoice::setSampleRate (double hostSampleRate) noexcept
{
    // Both rates hold the host rate. The factor of 8 is applied inside oscillatorStep and
    // envelopeStep, which read sampleRate and envSampleRate respectively.
    sampleRate = hostSampleRate;
    envSampleRate = hostSampleRate;
    lfo.setSampleRate (hostSampleRate);
    lfoEnvelope.setSampleRate (hostSampleRate);
}

void SynthVoice::startNote (int midiNote, float noteVelocity, bool legato) noexcept
{
    // A fading voice resumes from its current loudness, legato or not. Taken from
    // the curve position rather than releaseOutput, which is stale until the first
    // release sample has been rendered (release and restart in the same block).
    const float fadingLoudness = stage == release ? releaseCurve (level) : 0.0f;

    // fetch_add returns the old count, so the first note ever played gets serial 1.
    const auto previous = noteOnCounter.fetch_add (1);
    noteOnSerial = (int) ((unsigned int) previous + 1u); // wraps instead of overflowing

    velocity = noteVelocity;
    note = midiNote;

    // The spread never equals -1, so the gains follow the new pan position.
    cachedSpread = -1.0f;
    updatePanGains();

    // Without legato the envelope restarts from silence. With legato, level is kept, so a
    // sustaining voice at 1.0 re-enters attack and goes straight back to sustain on the next
    // sample.
    if (! legato)
        level = 0.0f;

    // The stage, level and counter are cleared before restart(), so the LFO envelope begins from
    // zero whatever state the previous note left it in.
    lfoEnvelope.stage = LfoEnvelope::off;
    lfoEnvelope.level = 0.0f;

    // With key reset off, the LFO keeps running across notes and is not re-phased.
    if (load (isLfoKbReset))
        lfo.setPhase (load (lfoPhase));

    // This overrides the zero set for non-legato notes. In release, level is a position on the
    // curve, while in attack it is the loudness itself, so the conversion keeps the output
    // continuous. A release position of 0.5 restarts the attack at about 0.119.
    if (stage == release)
        level = fadingLoudness;

    stage = attack;

    lfoEnvelope.counter = 0;
    lfoEnvelope.restart();
}

// The attack line inverts releaseCurve: x = ln((1 - floor) × L + floor) / 4 + 1, so a loudness L
// of 0.119 gives x ≈ 0.5. From sustain, level is already 1, which is where the curve outputs 1, so
// no conversion is needed. Calling this again during release leaves level unchanged and only calls
// startRelease again.
void SynthVoice::releaseNote() noexcept
{
    // Move to the point of the release curve with the same output, so there is no jump.
    if (stage == attack)
        level = std::log (((1.0f - curveFloor) * level) + curveFloor) * 0.25f + 1.0f;

    stage = release;
    lfoEnvelope.startRelease();
}

// renderSample calls this once per sample. It returns the gain for that sample and advances the
// stage machine.
float SynthVoice::nextEnvelope() noexcept
{
    float env = 0.0f;

    switch (stage)
    {
        case attack:
        {
            // The attack is a straight ramp in loudness. Clamping at 1 hands over to sustain,
            // where level stays at 1 until releaseNote.
            level = attackStep.get (load (attackMs), envSampleRate, envelopeStep) + level;

            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = sustain;
                env = 1.0f;
            }
            else
            {
                env = level;
            }
            break;
        }

        case sustain:
            env = level;
            break;

        case release:
        {
            // Release moves the curve position down by one step. The sample on which x reaches 0
            // or below still outputs releaseCurve(x), which is close to 0, and the voice then goes
            // idle with level 0.
            const float x = level - releaseStep.get (load (releaseMs), envSampleRate, envelopeStep);
            level = x;
            env = releaseCurve (x);
            releaseOutput = env;

            if (x <= 0.0f)
            {
                stage = idle;
                level = 0.0f;
            }
            break;
        }

        // Idle also catches any unexpected stage value, so the voice stays silent.
        case idle:
        default:
            level = 0.0f;
            env = 0.0f;
            break;
    }

    return env;
}

float SynthVoice::renderSample() noexcept
{
    const float env = nextEnvelope();

    const float s = load (velocitySensitivityAmount);
    // velocityGain blends between 1 and the velocity: s = 0 ignores velocity and s = 1 uses it
    // directly. With s = 0.75 and velocity 0.5, the gain is 0.625.
    const float velocityGain = s * velocity + (1.0f - s);

    // dt comes from the frequency that updateFrequency last set.
    const float dt = phaseStep.get (frequency, sampleRate, oscillatorStep);
    const float p = phase;

    // Two-sample polynomial band-limited step around the jump.
    float correction = 0.0f;

    // Just after the wrap (p < dt), t runs from 0 to 1 and the correction from -1 to 0. Just
    // before it (p > 1 - dt), t runs from -1 to 0 and the correction from 0 to 1. With dt = 0.01
    // and p = 0.005, t is 0.5 and the correction is -0.25.
    if (dt > p)
    {
        const float t = p / dt;
        correction = (t + t) - t * t - 1.0f;
    }
    else if (p > 1.0f - dt)
    {
        const float t = (p - 1.0f) / dt;
        correction = t * t + t + t + 1.0f;
    }

    phase = p + dt;

    if (phase >= 1.0f)
        phase -= 1.0f;

    // Only a pitch above the oversampled rate (extreme modulation at a low host rate)
    // needs more than one wrap; keep the saw bounded even then.
    if (! (phase >= 0.0f && phase < 1.0f))
        phase = rewrapPhase (phase);

    // The saw uses p, the phase before this step, running from +1 at phase 0 down to -1 near phase
    // 1, with the correction smoothing the jump.
    const float saw = (1.0f - (p + p)) + correction;
    const float osc = saw * load (oscGain) * oscillatorGain;

    // nextFloat's 0-to-1 range becomes noise in -1 to 1. The noise is scaled by airGain × 1.2 and
    // added to the saw, and then both are scaled by the envelope and velocity.
    const float r = getVoiceRandom().nextFloat();
    const float noise = (r + r) - 1.0f;

    return ((noise * load (airGain) * 1.2f) + osc) * env * velocityGain;
}

void SynthVoice::updateFrequency() noexcept
{
    // Both are ticked whether or not their result is used, so they stay in step.
    const float envTick = lfoEnvelope.tick();
    const float envFactor = load (isLfoEnv) ? envTick : 1.0f;
    const float v = lfo.tick();

    const float pitchRoute = load (isLfoPitch) ? 1.0f : 0.0f;
    // The LFO depth is shaped by the envelope but the modulation depth is not. The exponent is in
    // octaves, and with pitch routing off it is 0, so vibratoFactor returns 1.
    const float vibratoExponent = v * (envFactor * *lfoDepth + *modLfoDepth) * pitchRoute;

    // With no detune, vibrato or tune, a 440 Hz base and a bend amount of 1 at range 2 give 440 ×
    // 2^(2/12), about 493.9 Hz.
    frequency = (((currentDetuneFactor() * baseFrequency) * vibratoFactor (vibratoExponent)) * currentBendFactor())
                * currentTuningFactor();
}

float SynthVoice::currentDetuneFactor() noexcept
{
    // Detunes by depth × offset semitones: depth 1 and offset 0.5 give 2^(0.5/12), about 1.0293.
    return detuneFactor.get (load (detuneDepth), detuneOffset,
                             [] (float depth, float offset) { return std::pow (2.0f, depth * offset / 12.0f); });
}

float SynthVoice::currentTuningFactor() noexcept
{
    // A tune of 1 semitone gives about 1.0595, and 0 gives exactly 1.
    return tuningFactor.get (load (tune), 0.0f,
                             [] (float semitones, float) { return std::pow (2.0f, semitones / 12.0f); });
}

float SynthVoice::currentBendFactor() noexcept
{
    // The bend is range × amount semitones: range 2 with amount -1 gives 2^(-2/12), about 0.891.
    return bend.get (globalPitchBendRange.load (std::memory_order_relaxed), *smoothedPitchBend,
                     [] (int range, float amount) { return std::pow (2.0f, ((float) range / 12.0f) * amount); });
}

float SynthVoice::vibratoFactor (float exponent) noexcept
{
    // An exponent of 0.01 octave, or 12 cents, gives about 1.0069.
    return vibrato.get (exponent, 0.0f, [] (float e, float) { return std::pow (2.0f, e); });
}

void SynthVoice::advanceGlide (float targetHz) noexcept
{
    // Glide pauses while the voice is releasing, so a released note holds its current pitch.
    if (glideStepsLeft > 0.0f && stage != release)
    {
        // A voice that has never glided starts from its target instead of sliding up from 0 Hz.
        if (glideCurrentHz <= 0.0f)
            glideCurrentHz = targetHz;

        // Glide lengths are usually fractional; the last partial step lands on the
        // target instead of overshooting it.
        if (glideStepsLeft > 1.0f)
        {
            // Each step covers 1/stepsLeft of the remaining gap, so against a fixed target the
            // pitch moves in equal steps in Hz. From 220 Hz to 440 Hz with 4 steps left, the
            // values are 275, 330, 385, and then 440 from the else branch.
            glideCurrentHz = (targetHz - glideCurrentHz) / glideStepsLeft + glideCurrentHz;
            baseFrequency = glideCurrentHz;
        }
        else
        {
            baseFrequency = targetHz;
        }

        glideStepsLeft = glideStepsLeft - 1.0f;
    }
    else if (load (isGlideLegato))
    {
        // With legato glide and no glide running, the start point follows the target, so the next
        // glide starts from the current pitch.
        glideCurrentHz = targetHz;
    }
}

// Draws a position in -1 to 1, forces it onto the side that panSide names, and then flips panSide,
// so successive calls alternate sides. A side of 0 keeps the random sign and stays 0.
void SynthVoice::randomisePan() noexcept
{
    const float r = getVoiceRandom().nextFloat();
    panPosition = (r + r) - 1.0f;

    const int side = panSide->load();

    if ((float) side * panPosition < 0.0f)
        panPosition = -panPosition;

    panSide->store (-side);
}

void SynthVoice::updatePanGains() noexcept
{
    const float spread = load (spreadDepth);

    // Returns early when the spread has not changed, so a new panPosition only takes effect once
    // startNote has invalidated the cache.
    if (cachedSpread == spread)
        return;

    // This is a constant-power pan: the angle runs from 0 to π/2, so left² + right² = 1. At the
    // centre both gains are about 0.707, and spread 1 with position 1 gives π/2, which is fully
    // right.
    const float angle = (spread * panPosition) * 0.7853982f + 0.7853982f;
    leftGain = std::cos (angle);
    rightGain = std::sin (angle);
    cachedSpread = spread;
}

// Restarts only the LFO envelope from zero; the amplitude envelope, oscillator phase and LFO phase
// are left as they are.
void SynthVoice::restartLfoEnvelope() noexcept
{
    lfoEnvelope.restartFromZero();
}
