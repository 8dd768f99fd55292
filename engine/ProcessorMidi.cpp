/*
 * Turns raw MIDI bytes into voice actions, once per block after takeParameterSnapshot has fixed
 * the voice mode. In poly mode each note-on takes one free voice or steals the oldest releasing
 * one. In stacked (mono) mode all the stacked voices follow one note. They glide to it, and a
 * stack of held notes with rising stamps picks the note to fall back to when the newest is
 * released. Both modes restart the global LFO and its envelope through resetGlobalLfoForNote, and
 * start its envelope's release once no voice is held.
 */
#include "PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    float noteFrequency (int note) noexcept
    {
        // Equal temperament around A4: note 69 gives 440 Hz and note 81 gives 880 Hz.
        return (float) (440.0 * std::pow (2.0, (double) (note - 69) / 12.0));
    }

    // The process-wide note-on counter wraps; voices that sound together were started
    // far less than 2^31 notes apart, so the signed distance tells which came first.
    bool startedBefore (int serialA, int serialB) noexcept
    {
        // Example: serialA = INT_MAX and serialB = INT_MIN differ by 0xffffffff, which reads as
        // -1, so A counts as the earlier one.
        return (int) ((unsigned int) serialA - (unsigned int) serialB) < 0;
    }
}

int Torvin_HalcyraAudioProcessor::takeParameterSnapshot() noexcept
{
    // A setting of 9 means poly. Any other value is the number of stacked voices, so 0 reads as 1
    // and 12 reads as 8.
    const int u = unisonVoicesNum.load();
    isMonoMode = (u != 9) ? 1 : 0;

    detuneDepth = detuneParam->get() / 100.0f;
    spreadDepth = spreadParam->get() / 100.0f;
    attackMs = attackParam->get();
    releaseMs = releaseParam->get();
    airGain = airParam->get() / 1000.0f;
    oscGain = oscVolParam->get() / 1000.0f;
    isLfoKbReset = lfoKbResetParam->get();

    // One reading per block, and never more than the eight voices there are.
    return u == 9 ? 0 : juce::jlimit (1, 8, u);
}

void Torvin_HalcyraAudioProcessor::handleMidiEvent (const juce::uint8* data, int numBytes, int numStackedVoices) noexcept
{
    // Read straight from the buffer's bytes: no message object, so even a long SysEx costs nothing.
    if (numBytes < 1)
        return;

    const int type = data[0] & 0xf0;
    if (type == 0xf0)
        return; // system messages

    // Program change (0xc0) and channel pressure (0xd0) carry one data byte; every other channel
    // message carries two.
    const int length = (type == 0xc0 || type == 0xd0) ? 2 : 3;
    if (numBytes < length)
        return;

    const int data1 = data[1];
    const int data2 = length > 2 ? data[2] : 0;

    // The factor is 1/127. A note-on with velocity 0 falls through to the note-off branch below.
    if (type == 0x90 && data2 != 0)
        handleNoteOn (data1, (float) data2 * 0.007874016f, numStackedVoices);
    else if (type == 0xb0 && data1 == 1)
        modWheelValue.store ((float) data2 / 127.0f, std::memory_order_relaxed);
    else if (type == 0xd0)
        channelPressureValue = (float) data1 / 127.0f;
    else if (type == 0xe0)
        pitchBendValue = (float) (((data2 * 128) + data1) - 8192) * (1.0f / 8192.0f);
    else if (type == 0x80 || type == 0x90)
        handleNoteOff (data1, numStackedVoices);
}

//==============================================================================
void Torvin_HalcyraAudioProcessor::startVoice (SynthVoice& voice, int note, float velocity, bool legato, float frequency) noexcept
{
    voice.randomisePan();
    voice.setBaseFrequency (frequency);
    // The four detune offsets are handed out in turn, so consecutive notes get different offsets.
    voice.setDetuneOffset (detuneOffsets[(size_t) (detuneOffsetCounter & 3)]);
    // Runs on forever; wrapping at 2^31, a multiple of 4, keeps the sequence unbroken.
    detuneOffsetCounter = (int) (((unsigned int) detuneOffsetCounter + 1u) & 0x7fffffffu);
    voice.startNote (note, velocity, legato);
}

void Torvin_HalcyraAudioProcessor::resetGlobalLfoForNote() noexcept
{
    if (isLfoKbReset.load())
        globalLfo.setPhase (lfoPhase.load());
    if (isLfoEnv.load())
        globalLfoEnvelope.restartFromZero();
}

float Torvin_HalcyraAudioProcessor::glideLengthInSamples() const noexcept
{
    // Voices run at eight times the host rate. Example: 100 ms at 48 kHz gives 0.1 × 48000 × 8 =
    // 38400 steps.
    return ((glideParam->get() / 1000.0f) * currentSampleRate) * 8.0f;
}

bool Torvin_HalcyraAudioProcessor::everyVoiceIdleOrReleasing() const noexcept
{
    return std::all_of (voices.begin(), voices.end(),
                        [] (const SynthVoice& v) { return v.isIdle() || v.isReleasing(); });
}

int Torvin_HalcyraAudioProcessor::newestHeldNote() const noexcept
{
    // Empty slots hold -1 and stamps start at 1, so the result is 0 when nothing is held.
    int note = 0, order = 0;
    for (const auto& slot : heldNotes)
        if (slot.note != -1 && slot.order > order)
        {
            note = slot.note;
            order = slot.order;
        }
    return note;
}

void Torvin_HalcyraAudioProcessor::renumberHeldNotes() noexcept
{
    // The push stamps ran out: number the held notes 1, 2, ... in their order, oldest first.
    int next = 0;
    for (;;)
    {
        HeldNote* oldest = nullptr;
        for (auto& slot : heldNotes)
            if (slot.note != -1 && slot.order > next && (oldest == nullptr || slot.order < oldest->order))
                oldest = &slot;
        if (oldest == nullptr)
            break;
        oldest->order = ++next;
    }
    heldNoteCounter = next;
}

void Torvin_HalcyraAudioProcessor::restartStackedVoices (int note, float velocity, float glideSteps, int numStackedVoices) noexcept
{
    const float frequency = noteFrequency (note);
    for (int k = 0; k < numStackedVoices; ++k)
    {
        voices[(size_t) k].setGlideSteps (glideSteps);
        startVoice (voices[(size_t) k], note, velocity, true, frequency);
    }
}

//==============================================================================
void Torvin_HalcyraAudioProcessor::handleNoteOn (int note, float velocity, int numStackedVoices) noexcept
{
    if (resetVoicesOnNextNote.load())
    {
        doReleaseAllVoices();
        resetVoicesOnNextNote = false;
    }

    const float frequency = noteFrequency (note);

    if (numStackedVoices == 0)
    {
        SynthVoice* chosen = nullptr;
        SynthVoice* oldestReleasing = nullptr;

        for (auto& voice : voices)
        {
            if (voice.isIdle())
            {
                chosen = &voice;
                break;
            }

            // A releasing voice is remembered only while no idle voice has turned up, because the
            // loop stops at the first idle one.
            if (voice.isReleasing()
                && (oldestReleasing == nullptr || startedBefore (voice.getNoteOnSerial(), oldestReleasing->getNoteOnSerial())))
                oldestReleasing = &voice;
        }

        if (chosen == nullptr)
            chosen = oldestReleasing;
        if (chosen == nullptr)
            return; // every voice is held: the note is dropped

        // This is read before the new voice starts; otherwise the voice would count itself and the
        // LFO would never restart.
        allVoicesFree = everyVoiceIdleOrReleasing();
        startVoice (*chosen, note, velocity, false, frequency);

        // The instrument LFO restarts only with a note that begins a new phrase.
        if (allVoicesFree)
            resetGlobalLfoForNote();
        return;
    }

    glideTargetHz = frequency;
    float glideSteps = glideLengthInSamples();
    allVoicesFree = updateAllVoicesFree();

    if (isGlideLegato.load() && allVoicesFree)
        glideSteps = 0.0f; // a note that begins a phrase does not glide

    // Renumbering first keeps the ++ below from overflowing.
    if (heldNoteCounter == std::numeric_limits<int>::max())
        renumberHeldNotes();

    for (auto& slot : heldNotes)
        if (slot.note == -1)
        {
            slot.note = note;
            slot.order = ++heldNoteCounter;
            break;
        }

    lastVelocity = velocity;
    // The stacked voices always take the first numStackedVoices voices and start legato, gliding
    // over glideSteps.
    restartStackedVoices (note, velocity, glideSteps, numStackedVoices);
    resetGlobalLfoForNote();
}

void Torvin_HalcyraAudioProcessor::handleNoteOff (int note, int numStackedVoices) noexcept
{
    auto releaseVoicesPlaying = [this, note]
    {
        for (auto& voice : voices)
            if (voice.isActive() && voice.getNote() == note)
                voice.releaseNote();
    };

    if (numStackedVoices == 0)
    {
        releaseVoicesPlaying();
    }
    else
    {
        // The newest note is read before its slot is cleared, so the code can tell whether the
        // released note was on top.
        const int oldTop = newestHeldNote();

        for (auto& slot : heldNotes)
            if (slot.note == note)
            {
                slot = HeldNote {};
                break;
            }

        const bool anyHeld = std::any_of (heldNotes.begin(), heldNotes.end(),
                                          [] (const HeldNote& s) { return s.note != -1; });
        if (anyHeld)
            topHeldNote = newestHeldNote();

        if (! anyHeld)
        {
            // Only voices still on the released note are let go. When the released note is not the
            // top note, nothing is released.
            releaseVoicesPlaying();
        }
        else if (oldTop == note)
        {
            // The newest note went up: fall back to the newest one still held.
            glideTargetHz = noteFrequency (topHeldNote);
            // The velocity of the last note-on is reused, because the note fallen back to has no
            // velocity of its own here.
            restartStackedVoices (topHeldNote, lastVelocity, glideLengthInSamples(), numStackedVoices);
            resetGlobalLfoForNote();
        }
    }

    // This is computed after the releases, so the LFO envelope begins its release only when the
    // last held note ends.
    allVoicesFree = everyVoiceIdleOrReleasing();
    if (allVoicesFree && isLfoEnv.load())
        globalLfoEnvelope.startRelease();
}
