#include "PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    const char* const stateType = "TorvinHalcyraState";
    const char* const formantParamNames[3] = { "freq", "gain", "q" };

    juce::String formantAttributeName (int index)
    {
        const int p = index % 3, f = (index / 3) % 5, v = (index / 15) % 5, t = index / 75;
        return "t" + juce::String (t) + "_v" + juce::String (v) + "_f" + juce::String (f) + "_" + formantParamNames[p];
    }

    float wrapLfoPhase (float phase)
    {
        if (! std::isfinite (phase))
            return 0.0f;
        auto wrapped = std::fmod (phase, 2048.0f);
        if (wrapped < 0.0f)
            wrapped += 2048.0f;
        return wrapped < 2048.0f ? wrapped : 0.0f; // fmod of a tiny negative can round up to 2048
    }
}

void Torvin_HalcyraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    snapMainSmoothers();

    juce::ValueTree state (stateType);
    auto set = [&state] (const char* name, const juce::var& value) { state.setProperty (name, value, nullptr); };
    auto asDouble = [] (float x) { return juce::var ((double) x); };

    set ("attackTimeMs",      asDouble (attackParam->get()));
    set ("releaseTimeMs",     asDouble (releaseParam->get()));
    set ("oscVolumeGain",     asDouble (oscVolParam->get()));
    set ("lowCutHz",          asDouble (lowCutParam->get()));
    set ("highCutHz",         asDouble (highCutParam->get()));
    set ("overallVolumeGain", asDouble (overallVolParam->get()));
    set ("airVolumeGain",     asDouble (airParam->get()));
    set ("vowelPosition",     asDouble (vowelPosParam->get()));
    set ("formantStretch",    asDouble (formantStretchParam->get()));
    set ("lfoAmountKnob",     asDouble (lfoAmountParam->get()));
    set ("lfoRate",           asDouble (lfoRateParam->get()));
    set ("detuneAmount",      asDouble (detuneParam->get()));
    set ("tune",              asDouble (tune.load()));
    set ("spreadAmount",      asDouble (spreadParam->get()));
    set ("unisonVoicesNum",   unisonVoicesNum.load());
    set ("glideTimeMs",       asDouble (glideParam->get()));
    set ("isGlideLegato",     isGlideLegato.load());
    set ("velocitySensitivityAmount", asDouble (velocitySensitivityAmount.load()));
    set ("mwVowelAmt",        asDouble (mwVowelAmt.load()));
    set ("mwLfoAmt",          asDouble (mwLfoAmt.load()));
    set ("atVowelAmt",        asDouble (atVowelAmt.load()));
    set ("atLfoAmt",          asDouble (atLfoAmt.load()));
    set ("pbRange",           pbRange.load());
    set ("pbFormantRange",    pbFormantRange.load());
    set ("lastSavedPresetName", lastSavedPresetName);
    set ("modSourceSelection", modSourceSelection.load());
    set ("MwDestSelection",   MwDestSelection.load());
    set ("AtDestSelection",   AtDestSelection.load());
    set ("velDestSelection",  velDestSelection.load());
    set ("PbDestSelection",   PbDestSelection.load());
    set ("lfoPhase",          asDouble (lfoPhase.load()));
    set ("lfoEnvDelayTimeMs", asDouble (lfoEnvDelayTimeMs.load()));
    set ("lfoEnvAttackTimeMs", asDouble (lfoEnvAttackTimeMs.load()));
    set ("lfoEnvReleaseTimeMs", asDouble (lfoEnvReleaseTimeMs.load()));
    set ("isLfoKbReset",      lfoKbResetParam->get());
    set ("isLfoEnv",          isLfoEnv.load());
    set ("isLfoPitch",        isLfoPitch.load());
    set ("isLfoVowel",        isLfoVowel.load());
    set ("isLfoFormant",      isLfoFormant.load());
    set ("formantAmountMultiplier", formantAmountMultiplier.load());
    set ("vowelAmountMultuplier", vowelAmountMultuplier.load());
    set ("voiceType",         voiceType.load());
    for (int i = 0; i < 5; ++i)
        set (("vowelOrder" + juce::String (i)).toRawUTF8(), vowelOrder[(size_t) i].load());

    float table[FormantsTableLayout::numValues];
    copyFormantsTable (table);
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        state.setProperty (formantAttributeName (i), (double) table[i], nullptr);

    set ("stateVersion", 1);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Torvin_HalcyraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid())
        return;

    auto has = [&state] (const char* name) { return state.hasProperty (name); };
    auto get = [&state] (const char* name) { return state.getProperty (name); };

    auto restoreParam = [&] (const char* name, juce::RangedAudioParameter* param)
    {
        if (has (name))
            param->setValueNotifyingHost (param->convertTo0to1 ((float) (double) get (name)));
    };
    auto restoreFloat = [&] (const char* name, std::atomic<float>& member)
    {
        if (has (name))
            member.store ((float) (double) get (name));
    };
    // Values that index tables pass their table's bounds; the others are stored as read.
    auto restoreInt = [&] (const char* name, std::atomic<int>& member,
                           int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max())
    {
        if (has (name))
            member.store (juce::jlimit (lo, hi, (int) get (name)));
    };
    auto restoreTruncated = [&] (const char* name, std::atomic<int>& member)
    {
        if (has (name))
            member.store ((int) (float) (double) get (name));
    };
    auto restoreBool = [&] (const char* name, std::atomic<bool>& member)
    {
        if (has (name))
            member.store ((bool) get (name));
    };

    // "stateVersion" is written for future readers; this one needs nothing from it.

    restoreParam ("attackTimeMs", attackParam);
    restoreParam ("releaseTimeMs", releaseParam);
    restoreParam ("oscVolumeGain", oscVolParam);
    restoreParam ("lowCutHz", lowCutParam);
    restoreParam ("highCutHz", highCutParam);
    restoreParam ("overallVolumeGain", overallVolParam);
    restoreParam ("airVolumeGain", airParam);
    if (has ("vowelPosition"))
        vowelPosParam->setValueNotifyingHost ((float) (double) get ("vowelPosition") / 800.0f);
    restoreParam ("formantStretch", formantStretchParam);
    restoreParam ("lfoAmountKnob", lfoAmountParam);
    restoreParam ("lfoRate", lfoRateParam);
    restoreParam ("detuneAmount", detuneParam);
    restoreFloat ("tune", tune);
    restoreParam ("spreadAmount", spreadParam);
    restoreInt ("unisonVoicesNum", unisonVoicesNum, 1, 9);
    restoreParam ("glideTimeMs", glideParam);
    restoreBool ("isGlideLegato", isGlideLegato);
    restoreFloat ("velocitySensitivityAmount", velocitySensitivityAmount);
    restoreFloat ("mwVowelAmt", mwVowelAmt);
    restoreFloat ("mwLfoAmt", mwLfoAmt);
    restoreFloat ("atVowelAmt", atVowelAmt);
    restoreFloat ("atLfoAmt", atLfoAmt);
    restoreInt ("pbRange", pbRange);
    if (has ("pbRange"))
        applyPitchBendRange();
    restoreInt ("pbFormantRange", pbFormantRange);
    if (has ("lastSavedPresetName"))
        lastSavedPresetName = get ("lastSavedPresetName").toString();
    restoreTruncated ("modSourceSelection", modSourceSelection);
    restoreTruncated ("MwDestSelection", MwDestSelection);
    restoreTruncated ("AtDestSelection", AtDestSelection);
    restoreTruncated ("velDestSelection", velDestSelection);
    restoreTruncated ("PbDestSelection", PbDestSelection);
    if (has ("lfoPhase"))
        lfoPhase.store (wrapLfoPhase ((float) (double) get ("lfoPhase")));
    restoreFloat ("lfoEnvDelayTimeMs", lfoEnvDelayTimeMs);
    restoreFloat ("lfoEnvAttackTimeMs", lfoEnvAttackTimeMs);
    restoreFloat ("lfoEnvReleaseTimeMs", lfoEnvReleaseTimeMs);
    if (has ("isLfoKbReset"))
        lfoKbResetParam->setValueNotifyingHost ((bool) get ("isLfoKbReset") ? 1.0f : 0.0f);
    restoreBool ("isLfoEnv", isLfoEnv);
    restoreBool ("isLfoPitch", isLfoPitch);
    restoreBool ("isLfoVowel", isLfoVowel);
    restoreBool ("isLfoFormant", isLfoFormant);
    restoreInt ("formantAmountMultiplier", formantAmountMultiplier);
    restoreInt ("vowelAmountMultuplier", vowelAmountMultuplier);
    restoreInt ("voiceType", voiceType, 0, 4);

    if (has ("vowelOrder0"))
        for (int i = 0; i < 5; ++i)
        {
            const auto name = "vowelOrder" + juce::String (i);
            vowelOrder[(size_t) i].store (state.hasProperty (name) ? juce::jlimit (0, 4, (int) state.getProperty (name)) : 0);
        }

    if (has ("t0_v0_f0_freq"))
    {
        float table[FormantsTableLayout::numValues];
        copyFormantsTable (table);
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            const auto name = formantAttributeName (i);
            if (state.hasProperty (name))
                table[i] = (float) (double) state.getProperty (name);
        }
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            formantsTable.set (i, table[i]);
            formantsTableShadow.set (i, table[i]);
        }
    }

    stateLoaded = true;
}
