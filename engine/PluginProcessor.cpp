/*
 * Builds the processor and routes its reset requests. The constructor sets up a stereo output, an
 * 8x oversampler, an empty note stack and the fifteen host parameters at their factory values. The
 * public reset calls only pass a request bit to resetHandover, which hands a bitmask to
 * applyResetRequests. That method then runs the matching do* routine for each set bit, and those
 * routines touch the voices, note stack, envelopes and smoothers directly.
 */
#include "PluginProcessor.h"

#include "ParameterIds.h"
#include "StoredSettings.h"

Torvin_HalcyraAudioProcessor::Torvin_HalcyraAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Two channels, three 2x half-band stages (factor 8), maximum quality, no integer latency.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);

    doClearNoteStack();
    // doClearNoteStack sets lastVelocity to 0, so the 0.75 starting value is put back after it.
    lastVelocity = 0.75f;

    createParameters();
    StoredSettings::applyFactoryValues (*this);
}

Torvin_HalcyraAudioProcessor::~Torvin_HalcyraAudioProcessor() = default;

void Torvin_HalcyraAudioProcessor::createParameters()
{
    using Range = juce::NormalisableRange<float>;
    using P = Torvin_HalcyraAudioProcessor;

    // Each parameter starts at the factory value of the setting it stores.
    auto addFloat = [this] (juce::AudioParameterFloat* P::* member, const char* id, const char* name, Range range)
    {
        // The member pointer both picks the factory default from StoredSettings and then receives
        // the created parameter, so each field's ID, default and pointer stay tied together.
        auto* p = new juce::AudioParameterFloat (juce::ParameterID { id, ParameterIds::versionHint },
                                                 name, range, StoredSettings::factoryValue (member));
        addParameter (p);
        this->*member = p;
    };

    auto centredRange = [] (float start, float end, float interval, float centre)
    {
        Range r (start, end, interval);
        // Puts the centre value at the middle of the control's travel: for Low Cut, 1000 Hz sits
        // at 0.5, where a linear 20..20000 range would put 10010 Hz.
        r.setSkewForCentre (centre);
        return r;
    };

    // Call order fixes each parameter's host index and follows the order listed in ParameterIds.
    // Inserting a parameter in the middle shifts every later index.
    addFloat (&P::overallVolParam, ParameterIds::overallVol, "Overall Vol", Range (0.0f, 1000.0f, 1.0f));
    addFloat (&P::vowelPosParam, ParameterIds::vowelPos, "Vowel", Range (0.0f, 800.0f, 1.0f));
    addFloat (&P::lfoRateParam, ParameterIds::lfoRate, "LFO Rate", centredRange (0.1f, 100.0f, 0.01f, 20.0f));
    addFloat (&P::lfoAmountParam, ParameterIds::lfoAmount, "LFO Amount", Range (-100.0f, 100.0f, 0.1f));

    // The one boolean parameter is built by hand because addFloat makes only float parameters. It
    // gets the same version hint and factory-default lookup.
    lfoKbResetParam = new juce::AudioParameterBool (juce::ParameterID { ParameterIds::lfoKbReset, ParameterIds::versionHint },
                                                    "LFO Kb Reset", StoredSettings::factoryValue (&P::lfoKbResetParam));
    addParameter (lfoKbResetParam);

    addFloat (&P::formantStretchParam, ParameterIds::formantStretch, "Formant", Range (0.25f, 4.0f, 0.001f));
    addFloat (&P::glideParam, ParameterIds::glide, "Glide Time", Range (0.0f, 5000.0f, 1.0f));
    addFloat (&P::lowCutParam, ParameterIds::lowCut, "Low Cut", centredRange (20.0f, 20000.0f, 1.0f, 1000.0f));
    addFloat (&P::highCutParam, ParameterIds::highCut, "High Cut", centredRange (20.0f, 20000.0f, 1.0f, 1000.0f));
    addFloat (&P::detuneParam, ParameterIds::detune, "Detune", Range (0.0f, 100.0f, 1.0f));
    addFloat (&P::spreadParam, ParameterIds::spread, "Spread", Range (0.0f, 100.0f, 1.0f));
    addFloat (&P::attackParam, ParameterIds::attack, "Attack", Range (0.0f, 5000.0f, 1.0f));
    addFloat (&P::releaseParam, ParameterIds::release, "Release", Range (0.0f, 5000.0f, 1.0f));
    addFloat (&P::airParam, ParameterIds::air, "Air", Range (0.0f, 1000.0f, 1.0f));
    addFloat (&P::oscVolParam, ParameterIds::oscVol, "Osc Vol", Range (0.0f, 1000.0f, 1.0f));
}

//==============================================================================
const juce::String Torvin_HalcyraAudioProcessor::getProgramName (int index)
{
    // VST3 always publishes one program; validators reject it without a name.
    return index == 0 ? juce::String ("Default") : juce::String();
}

bool Torvin_HalcyraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    // Only one or two output channels are accepted, matching the two-channel oversampler.
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void Torvin_HalcyraAudioProcessor::releaseResources()
{
    resetHandover.audioStopped();
}

//==============================================================================
void Torvin_HalcyraAudioProcessor::releaseAllVoices()
{
    // Each public reset call only names a request bit; the matching do* routine does the work
    // through applyResetRequests.
    requestReset (ResetHandover::releaseAllVoices);
}

void Torvin_HalcyraAudioProcessor::clearNoteStack()
{
    requestReset (ResetHandover::clearNoteStack);
}

void Torvin_HalcyraAudioProcessor::snapMainSmoothers()
{
    requestReset (ResetHandover::snapMainSmoothers);
}

void Torvin_HalcyraAudioProcessor::restartLfoEnvelopes()
{
    requestReset (ResetHandover::restartLfoEnvelope);
}

void Torvin_HalcyraAudioProcessor::requestReset (std::uint32_t request)
{
    // The lambda is how resetHandover runs the work, and the bitmask it receives may hold several
    // requests.
    resetHandover.request (request, [this] (auto bits) { applyResetRequests (bits); });
}

void Torvin_HalcyraAudioProcessor::applyResetRequests (std::uint32_t requests) noexcept
{
    // forEachInOrder, not the switch, decides the order when several bits are set.
    ResetHandover::forEachInOrder (requests, [this] (ResetHandover::Request request)
    {
        switch (request)
        {
            case ResetHandover::releaseAllVoices:   doReleaseAllVoices();    break;
            case ResetHandover::clearNoteStack:     doClearNoteStack();      break;
            case ResetHandover::restartLfoEnvelope: doRestartLfoEnvelopes(); break;
            case ResetHandover::snapMainSmoothers:  doSnapMainSmoothers();   break;
        }
    });
}

void Torvin_HalcyraAudioProcessor::doReleaseAllVoices() noexcept
{
    for (auto& voice : voices)
        if (! voice.isIdle())
            voice.releaseNote();

    globalLfoEnvelope.startRelease();
    // Ends with a note-stack clear, so this request also does everything clearNoteStack does.
    doClearNoteStack();
}

void Torvin_HalcyraAudioProcessor::doClearNoteStack() noexcept
{
    for (auto& slot : heldNotes)
        slot = HeldNote {};
    // The counter and top index restart at 0 along with the slots, so held-note order values start
    // fresh.
    heldNoteCounter = 0;
    topHeldNote = 0;
    lastVelocity = 0.0f;
}

void Torvin_HalcyraAudioProcessor::doSnapMainSmoothers() noexcept
{
    // Setting current to target ends each ramp at once. The mod-wheel, aftertouch and bend
    // smoothers keep gliding.
    for (auto* s : { &lowCutSmoother, &highCutSmoother, &vowelSmoother, &formantStretchSmoother })
        s->setCurrentAndTargetValue (s->getTargetValue());
}

void Torvin_HalcyraAudioProcessor::doRestartLfoEnvelopes() noexcept
{
    for (auto& voice : voices)
        voice.restartLfoEnvelope();

    globalLfoEnvelope.restartFromZero();
}

bool Torvin_HalcyraAudioProcessor::updateAllVoicesFree()
{
    // Starts true and is cleared at the first voice in attack or sustain, so idle and releasing
    // voices count as free.
    allVoicesFree = true;
    for (const auto& voice : voices)
    {
        if (voice.stage == SynthVoice::attack || voice.stage == SynthVoice::sustain)
        {
            allVoicesFree = false;
            return false;
        }
    }
    return true;
}

void Torvin_HalcyraAudioProcessor::applyPitchBendRange()
{
    // globalPitchBendRange is process-wide, so the last instance to call this sets the range every
    // voice reads.
    globalPitchBendRange.store (pbRange.load(), std::memory_order_relaxed);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Plug-in entry point. The host owns the returned processor and deletes it.
    return new Torvin_HalcyraAudioProcessor();
}
