#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "FormantFilterBank.h"
#include "FormantsTable.h"
#include "GuardedText.h"
#include "HeldNote.h"
#include "Lfo.h"
#include "LfoEnvelope.h"
#include "OnePoleFilter.h"
#include "ResetHandover.h"
#include "SynthVoice.h"

/** The saved state's attribute name of formant-table element index, e.g. "t0_v0_f0_freq". */
juce::String formantAttributeName (int index);

/** The plug-in's audio processor: parameters, settings, voices and the render chain. */
class Torvin_HalcyraAudioProcessor : public juce::AudioProcessor
{
public:
    Torvin_HalcyraAudioProcessor();
    ~Torvin_HalcyraAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Halcyra"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 5.5; }
    bool acceptsMidi() const override  { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override    { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** Applies a state block as setStateInformation does; false when the block was refused
        and nothing changed. */
    bool restoreState (const void* data, int sizeInBytes);
    /** Applies a preset's block as restoreState does, storing name as the preset's name in the
        same restore (the block carries the name that was current when it was written). Returns
        the restore's number, the statesRestored count it left, or nothing when it was refused. */
    std::optional<std::uint32_t> restorePreset (const void* data, int sizeInBytes, const juce::String& name);
    /** Stores name as the preset's name, unless a restore has been applied since the one
        numbered shownRestore: that restore keeps its own. Returns whether it stored the name. */
    bool storePresetName (const juce::String& name, std::uint32_t shownRestore);
    /** True for a block restoreState would apply whose element is this instrument's own state.
        A host's block is applied whatever its element is called; a file offered as a preset
        must be one of ours. Changes nothing. */
    static bool isOwnStateBlock (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Releases every voice, sends the instrument LFO envelope to release, empties the note stack.
        Safe from any thread: while audio runs it takes effect at the start of the next block. */
    void releaseAllVoices();
    /** Empties the mono-mode held-note stack (any thread, handed over like releaseAllVoices). */
    void clearNoteStack();
    /** Ends the ramps of the low-cut, high-cut, vowel and formant-stretch smoothers (any thread). */
    void snapMainSmoothers();
    /** Restarts every LFO envelope from level 0 (any thread). */
    void restartLfoEnvelopes();
    /** Recomputes allVoicesFree: false while any voice is in attack or sustain. Audio thread only. */
    bool updateAllVoicesFree();
    /** Copies pbRange into the process-wide globalPitchBendRange. */
    void applyPitchBendRange();

    /** The asymmetric soft clipper of the oversampled voice sum, with its shared hold. Audio thread only. */
    float softClip (float y) noexcept;

    //==============================================================================
    // Host parameters, owned by the base class.
    juce::AudioParameterFloat* overallVolParam = nullptr;
    juce::AudioParameterFloat* vowelPosParam = nullptr;
    juce::AudioParameterFloat* lfoRateParam = nullptr;
    juce::AudioParameterFloat* lfoAmountParam = nullptr;
    juce::AudioParameterBool*  lfoKbResetParam = nullptr;
    juce::AudioParameterFloat* formantStretchParam = nullptr;
    juce::AudioParameterFloat* glideParam = nullptr;
    juce::AudioParameterFloat* lowCutParam = nullptr;
    juce::AudioParameterFloat* highCutParam = nullptr;
    juce::AudioParameterFloat* detuneParam = nullptr;
    juce::AudioParameterFloat* spreadParam = nullptr;
    juce::AudioParameterFloat* attackParam = nullptr;
    juce::AudioParameterFloat* releaseParam = nullptr;
    juce::AudioParameterFloat* airParam = nullptr;
    juce::AudioParameterFloat* oscVolParam = nullptr;

    // Per-block copies of parameters, read by the voices through pointers.
    std::atomic<float> attackMs { 200.0f };
    std::atomic<float> releaseMs { 1500.0f };
    std::atomic<float> oscGain { 1.0f };
    std::atomic<float> airGain { 0.0f };
    std::atomic<float> detuneDepth { 0.01f };
    std::atomic<float> spreadDepth { 0.0f };
    std::atomic<bool>  isLfoKbReset { false };
    std::atomic<int>   isMonoMode { 0 };

    // Settings written by the editor and the saved state; their factory values, the init
    // preset's values and how each is stored are in StoredSettings.
    std::atomic<float> tune {};                   // semitones
    std::atomic<int>   unisonVoicesNum {};        // 1..8 mono stack, 9 poly
    std::atomic<bool>  isGlideLegato {};
    std::atomic<float> velocitySensitivityAmount {};
    std::atomic<float> mwVowelAmt {};
    std::atomic<float> mwLfoAmt {};
    std::atomic<float> atVowelAmt {};
    std::atomic<float> atLfoAmt {};
    std::atomic<int>   pbRange {};                // semitones
    std::atomic<int>   pbFormantRange {};         // semitones
    std::atomic<int>   modSourceSelection {};
    std::atomic<int>   MwDestSelection {};
    std::atomic<int>   AtDestSelection {};
    std::atomic<int>   velDestSelection {};
    std::atomic<int>   PbDestSelection {};
    std::atomic<float> lfoPhase {};               // sine-table units, 0..<2048
    std::atomic<float> lfoEnvDelayTimeMs {};
    std::atomic<float> lfoEnvAttackTimeMs {};
    std::atomic<float> lfoEnvReleaseTimeMs {};
    std::atomic<bool>  isLfoEnv {};
    std::atomic<bool>  isLfoPitch {};
    std::atomic<bool>  isLfoVowel {};
    std::atomic<bool>  isLfoFormant {};
    std::atomic<int>   vowelAmountMultuplier {};
    std::atomic<int>   formantAmountMultiplier {};
    std::atomic<int>   voiceType {};
    std::array<std::atomic<int>, 5> vowelOrder {};
    // Written by restores, on whatever thread the host calls them, and by the preset bar;
    // read by the editor on the message thread. A restore stores it with its count, under its lock.
    GuardedText lastSavedPresetName;

    // Flags.
    std::atomic<bool> resetVoicesOnNextNote { false };
    bool stateLoaded = false;                                // message thread and state calls
    /** Goes up by one with every state block applied, the host's or a preset's: an open
        editor compares it with the count it last showed to see a restore underneath. */
    std::atomic<std::uint32_t> statesRestored { 0 };
    bool allVoicesFree = true;
    std::atomic<bool> clipIndicator { false };

    // MIDI controller values, written by the audio thread.
    std::atomic<float> modWheelValue { 0.0f };               // read by the editor's timer
    float channelPressureValue = 0.0f;
    float pitchBendValue = 0.0f;

    // Values the render chain computes.
    float lfoDepth = 0.0f;
    float modLfoDepth = 0.0f;
    float smoothedPitchBend = 0.0f;
    std::atomic<int> currentVowelPosition { 0 };
    float mwVowelSpan = 0.0f;
    std::atomic<int> panSide { 1 };
    float glideTargetHz = 0.0f;
    float currentSampleRate = 0.0f;
    bool clipActive = false;
    int clipHoldSamples = 0;
    int clipHoldCounter = 0;
    float clipThreshold = 2.0f;
    float clipCeiling = 2.2f;
    float clipBias = 0.2f;

    // Owned signal-processing objects; the chain uses the first two filters of each array.
    std::array<OnePoleFilter, 4> highCutLeft, lowCutLeft, highCutRight, lowCutRight;
    FormantFilterBank formantBank;

    // Smoothers, in this order.
    juce::SmoothedValue<float> highCutSmoother, lowCutSmoother, vowelSmoother, formantStretchSmoother,
                               mwVowelSmoother, atVowelSmoother, mwLfoSmoother, atLfoSmoother,
                               pitchBendSmoother, formantBendSmoother;

    Lfo globalLfo;
    LfoEnvelope globalLfoEnvelope { &lfoEnvDelayTimeMs, &lfoEnvAttackTimeMs, &lfoEnvReleaseTimeMs };

    std::array<SynthVoice, 8> voices { SynthVoice::makeArray<8> ({ &attackMs, &releaseMs, &velocitySensitivityAmount,
                                                                   &detuneDepth, &spreadDepth, &lfoDepth, &modLfoDepth,
                                                                   &smoothedPitchBend, &lfoEnvDelayTimeMs,
                                                                   &lfoEnvAttackTimeMs, &lfoEnvReleaseTimeMs,
                                                                   &isLfoPitch, &isLfoEnv, &isLfoKbReset, &lfoPhase,
                                                                   &oscGain, &airGain, &tune, &panSide,
                                                                   &isGlideLegato }) };

    std::array<float, 8> detuneOffsets { { -0.5f, 0.5f, -1.0f, 1.0f, -0.25f, 0.25f, -0.75f, 0.75f } };
    int detuneOffsetCounter = 0;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;

    std::array<HeldNote, 16> heldNotes;
    int heldNoteCounter = 0;
    int topHeldNote = 0;
    float lastVelocity = 0.75f;

private:
    void createParameters();
    /** restoreState's work; a given presetName replaces the block's. Returns the restore's number. */
    std::optional<std::uint32_t> applyState (const void* data, int sizeInBytes, const juce::String* presetName);

    // MIDI handling (ProcessorMidi.cpp).
    int takeParameterSnapshot() noexcept;
    void handleMidiEvent (const juce::uint8* data, int numBytes, int numStackedVoices) noexcept;
    void handleNoteOn (int note, float velocity, int numStackedVoices) noexcept;
    void handleNoteOff (int note, int numStackedVoices) noexcept;
    void startVoice (SynthVoice& voice, int note, float velocity, bool legato, float frequency) noexcept;
    void restartStackedVoices (int note, float velocity, float glideSteps, int numStackedVoices) noexcept;
    void resetGlobalLfoForNote() noexcept;
    float glideLengthInSamples() const noexcept;
    bool everyVoiceIdleOrReleasing() const noexcept;
    int newestHeldNote() const noexcept;
    void renumberHeldNotes() noexcept;

    // Rendering (ProcessorRender.cpp).
    void renderVoices (juce::dsp::AudioBlock<float>& oversampled, bool monoMode) noexcept;
    bool anyWouldClip (const float* left, const float* right) const noexcept;
    void renderPostChain (float* left, float* right, float* out0, float* out1, int numSamples) noexcept;
    void requestReset (std::uint32_t request);
    void applyResetRequests (std::uint32_t requests) noexcept;
    void doReleaseAllVoices() noexcept;
    void doClearNoteStack() noexcept;
    void doSnapMainSmoothers() noexcept;
    void doRestartLfoEnvelopes() noexcept;

    ResetHandover resetHandover;

    // Render scratch and caches, all sized in prepareToPlay so processBlock never allocates.
    juce::AudioBuffer<float> hostRateScratch;   // two channels, for a mono output
    int preparedBlockSize = 0;
    float* oversampledChannels[2] = { nullptr, nullptr };
    bool oversampledBufferIsStable = false;     // see prepareToPlay
    bool lastClipIndicator = false;
    float lastLfoFormantExponent = 0.0f, lastLfoFactor = 1.0f;
    float lastBendExponent = 0.0f;
    double lastBendFactor = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Torvin_HalcyraAudioProcessor)
};
