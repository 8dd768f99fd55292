/*
 * Checks a freshly built Torvin_HalcyraAudioProcessor: its 15 host parameters against a table of
 * expected ids, names, ranges, skews and defaults, its members at construction, its fixed plugin
 * facts, the output layouts it accepts, and three helpers that reset note, pitch-bend and
 * smoothing state. Each test makes its own processor, but the pitch-bend test shows that two
 * instances write one process-wide value. ReadableFailures.h comes ahead of the tests so that
 * failed checks on JUCE values print as text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ReadableFailures.h"
#include "engine/PluginProcessor.h"

namespace
{
    // One expected parameter; start, end, interval and skew are compared with the parameter's
    // NormalisableRange, and defaultValue is in the range's own units, not 0..1.
    struct ParamSpec
    {
        const char* id;
        const char* name;
        float start, end, interval, skew, defaultValue;
    };

    // A skew of log(0.5) / log((centre - start) / (end - start)) maps the normalised midpoint to
    // the centre, since 0.5 raised to 1/skew equals that ratio. Here (20 - 0.1) / (100 - 0.1)
    // gives 20 Hz and a skew near 0.4296; the cut ranges get (1000 - 20) / (20000 - 20), which
    // gives 1000 Hz and a skew near 0.2299.
    const float rateSkew = std::log (0.5f) / std::log (19.9f / 99.9f);
    const float cutSkew  = std::log (0.5f) / std::log (980.0f / 19980.0f);

    // Rows are in the order getParameters returns, so row i is checked against params[i]; a
    // reorder on either side fails the test.
    const ParamSpec expectedParams[] = {
        { "overallVol",     "Overall Vol",  0.0f,    1000.0f,  1.0f,   1.0f,     750.0f },
        { "vowelPos",       "Vowel",        0.0f,    800.0f,   1.0f,   1.0f,     400.0f },
        { "lfoRate",        "LFO Rate",     0.1f,    100.0f,   0.01f,  rateSkew, 5.0f },
        { "lfoAmount",      "LFO Amount",   -100.0f, 100.0f,   0.1f,   1.0f,     0.0f },
        { "lfoKbReset",     "LFO Kb Reset", 0.0f,    1.0f,     1.0f,   1.0f,     0.0f },
        { "formantStretch", "Formant",      0.25f,   4.0f,     0.001f, 1.0f,     1.0f },
        { "glide",          "Glide Time",   0.0f,    5000.0f,  1.0f,   1.0f,     0.0f },
        { "lowCut",         "Low Cut",      20.0f,   20000.0f, 1.0f,   cutSkew,  20.0f },
        { "highCut",        "High Cut",     20.0f,   20000.0f, 1.0f,   cutSkew,  20000.0f },
        { "detune",         "Detune",       0.0f,    100.0f,   1.0f,   1.0f,     1.0f },
        { "spread",         "Spread",       0.0f,    100.0f,   1.0f,   1.0f,     0.0f },
        { "attack",         "Attack",       0.0f,    5000.0f,  1.0f,   1.0f,     200.0f },
        { "release",        "Release",      0.0f,    5000.0f,  1.0f,   1.0f,     1500.0f },
        { "air",            "Air",          0.0f,    1000.0f,  1.0f,   1.0f,     0.0f },
        { "oscVol",         "Osc Vol",      0.0f,    1000.0f,  1.0f,   1.0f,     1000.0f },
    };
}

TEST (ProcessorCore, ParametersInHostOrderWithRangesAndDefaults)
{
    Torvin_HalcyraAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto& e = expectedParams[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (64), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getLabel(), "");

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        // Index 4 is lfoKbReset, which the last check finds to be an AudioParameterBool; only its
        // start and end are compared.
        if (i != 4)
        {
            EXPECT_FLOAT_EQ (range.interval, e.interval);
            EXPECT_FLOAT_EQ (range.skew, e.skew);
        }
        EXPECT_FALSE (range.symmetricSkew);
        // Both the default and the current value come back normalised, so they are converted to
        // range units first; a fresh instance must still hold its defaults.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), e.defaultValue);
    }

    // The skews the host sees for the centred ranges.
    EXPECT_NEAR (processor.lfoRateParam->getNormalisableRange().skew, 0.4296056f, 1e-6f);
    // The computed skews again, read through the processor's named members, with the values a host
    // sees written out.
    EXPECT_NEAR (processor.lowCutParam->getNormalisableRange().skew, 0.2299045f, 1e-6f);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[4]), nullptr);
}

TEST (ProcessorCore, FreshInstanceMembersAtDefaults)
{
    Torvin_HalcyraAudioProcessor p;
    EXPECT_EQ (p.unisonVoicesNum.load(), 9);
    EXPECT_EQ (p.voiceType.load(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.vowelOrder[(size_t) i].load(), i);
    EXPECT_EQ (p.pbRange.load(), 2);
    EXPECT_EQ (p.pbFormantRange.load(), 0);
    EXPECT_TRUE (p.isLfoPitch.load());
    EXPECT_FALSE (p.isLfoEnv.load());
    EXPECT_FLOAT_EQ (p.lastVelocity, 0.75f);
    EXPECT_FLOAT_EQ (p.attackMs.load(), 200.0f);
    EXPECT_FLOAT_EQ (p.releaseMs.load(), 1500.0f);
    EXPECT_FLOAT_EQ (p.detuneDepth.load(), 0.01f);
    EXPECT_FLOAT_EQ (p.lfoEnvDelayTimeMs.load(), 400.0f);
    EXPECT_FLOAT_EQ (p.lfoEnvAttackTimeMs.load(), 200.0f);
    EXPECT_FLOAT_EQ (p.lfoEnvReleaseTimeMs.load(), 1000.0f);
    EXPECT_EQ (p.vowelAmountMultuplier.load(), 2);
    EXPECT_EQ (p.formantAmountMultiplier.load(), 2);
    EXPECT_EQ (p.panSide.load(), 1);
    EXPECT_FALSE (p.stateLoaded);
    EXPECT_TRUE (p.lastSavedPresetName.get().isEmpty());
    for (auto& slot : p.heldNotes)
        EXPECT_EQ (slot.note, -1);

    // The first eight detune offsets, in pairs of opposite sign.
    const float offsets[] = { -0.5f, 0.5f, -1.0f, 1.0f, -0.25f, 0.25f, -0.75f, 0.75f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (p.detuneOffsets[(size_t) i], offsets[i]);

    ASSERT_NE (p.oversampler, nullptr);
    EXPECT_EQ (p.oversampler->getOversamplingFactor(), 8u);
}

TEST (ProcessorCore, PluginFacts)
{
    Torvin_HalcyraAudioProcessor p;
    EXPECT_EQ (p.getName(), "Halcyra");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 5.5);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);

    // There is only one program, so asking for program 3 leaves the current one at 0, and an
    // unknown index such as 5 has an empty name.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (5), "");

    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorCore, AcceptsOnlyMonoOrStereoOutput)
{
    Torvin_HalcyraAudioProcessor p;
    // An input left as the default {} is disabled and adds no input bus. The stereo output with a
    // 5.1 input passes, so the input does not decide acceptance; the 5.1 output with a stereo
    // input fails.
    struct Case { juce::AudioChannelSet out, in; bool accepted; };
    const Case cases[] = {
        { juce::AudioChannelSet::mono(),          {},                                 true },
        { juce::AudioChannelSet::stereo(),        {},                                 true },
        { juce::AudioChannelSet::stereo(),        juce::AudioChannelSet::create5point1(), true },
        { juce::AudioChannelSet::disabled(),      {},                                 false },
        { juce::AudioChannelSet::createLCR(),     {},                                 false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(),    false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.out);
        if (! c.in.isDisabled())
            layout.inputBuses.add (c.in);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted) << c.out.getDescription();
    }
}

TEST (ProcessorCore, ClearNoteStackZeroesVelocityAndSlots)
{
    Torvin_HalcyraAudioProcessor p;
    // A slot holds a note and its order. Clearing sets every slot back to -1 and 0 and zeroes the
    // counter and the top note.
    p.heldNotes[3] = { 64, 5 };
    p.heldNoteCounter = 5;
    p.topHeldNote = 64;

    p.clearNoteStack();

    for (auto& slot : p.heldNotes)
    {
        EXPECT_EQ (slot.note, -1);
        EXPECT_EQ (slot.order, 0);
    }
    EXPECT_EQ (p.heldNoteCounter, 0);
    EXPECT_EQ (p.topHeldNote, 0);
    // The velocity ends at 0, not at the 0.75 of a fresh instance.
    EXPECT_FLOAT_EQ (p.lastVelocity, 0.0f);
}

// globalPitchBendRange is shared by every instance, so the last applyPitchBendRange call wins: 7
// from a, then 2 from b.
TEST (ProcessorCore, PitchBendRangeIsProcessWide)
{
    Torvin_HalcyraAudioProcessor a, b;
    a.pbRange = 7;
    a.applyPitchBendRange();
    EXPECT_EQ (globalPitchBendRange.load(), 7);

    b.pbRange = 2;
    b.applyPitchBendRange();
    EXPECT_EQ (globalPitchBendRange.load(), 2);
}

TEST (ProcessorCore, SnapMainSmoothersEndsOnlyTheMainRamps)
{
    Torvin_HalcyraAudioProcessor p;
    for (auto* s : { &p.lowCutSmoother, &p.highCutSmoother, &p.vowelSmoother, &p.formantStretchSmoother, &p.mwVowelSmoother })
    {
        // reset (100) gives a 100-step ramp and setTargetValue starts it toward 10. After the snap
        // the four main smoothers sit at 10, while mwVowelSmoother, left out of the snap, is still
        // ramping.
        s->reset (100);
        s->setTargetValue (10.0f);
    }

    p.snapMainSmoothers();

    for (auto* s : { &p.lowCutSmoother, &p.highCutSmoother, &p.vowelSmoother, &p.formantStretchSmoother })
    {
        EXPECT_FALSE (s->isSmoothing());
        EXPECT_FLOAT_EQ (s->getCurrentValue(), 10.0f);
    }
    EXPECT_TRUE (p.mwVowelSmoother.isSmoothing());
}
