#include "PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    const char* const stateType = "TorvinHalcyraState";

    float wrapLfoPhase (float phase)
    {
        if (! std::isfinite (phase))
            return 0.0f;
        auto wrapped = std::fmod (phase, 2048.0f);
        if (wrapped < 0.0f)
            wrapped += 2048.0f;
        return wrapped < 2048.0f ? wrapped : 0.0f; // fmod of a tiny negative can round up to 2048
    }

    // Strict UTF-8 up to the first zero byte (where the text ends for JUCE's string).
    bool isValidUtf8 (const juce::uint8* text, int numBytes) noexcept
    {
        for (int i = 0; i < numBytes && text[i] != 0;)
        {
            const auto lead = text[i];
            int extra = 0;
            juce::uint8 lo = 0x80, hi = 0xbf; // allowed range of the first continuation byte

            if (lead < 0x80)                      extra = 0;
            else if (lead >= 0xc2 && lead <= 0xdf) extra = 1;
            else if (lead == 0xe0)                 { extra = 2; lo = 0xa0; }   // no overlong forms
            else if (lead == 0xed)                 { extra = 2; hi = 0x9f; }   // no surrogates
            else if (lead >= 0xe1 && lead <= 0xef) extra = 2;
            else if (lead == 0xf0)                 { extra = 3; lo = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
            else if (lead == 0xf4)                 { extra = 3; hi = 0x8f; }   // nothing above U+10FFFF
            else                                   return false;

            if (extra > numBytes - i - 1)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto c = text[i + k];
                if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xbf))
                    return false;
            }
            i += extra + 1;
        }
        return true;
    }

    // How deep elements nest, up to the first zero byte; quoted attribute values are skipped.
    int deepestNesting (const juce::uint8* text, int numBytes) noexcept
    {
        int depth = 0, deepest = 0;
        for (int i = 0; i < numBytes && text[i] != 0; ++i)
        {
            if (text[i] != '<' || i + 1 >= numBytes)
                continue;

            const auto kind = text[i + 1];
            if (kind == '?' || kind == '!')
                continue;
            if (kind == '/')
            {
                --depth;
                continue;
            }

            deepest = juce::jmax (deepest, ++depth);

            // To the end of this tag: a tag closed by "/>" holds nothing.
            juce::uint8 quote = 0;
            for (++i; i < numBytes && text[i] != 0; ++i)
            {
                if (quote != 0)
                    quote = text[i] == quote ? 0 : quote;
                else if (text[i] == '"' || text[i] == '\'')
                    quote = text[i];
                else if (text[i] == '>')
                {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
        return deepest;
    }

    // JUCE 7's XML reader loops forever on some text that is not valid UTF-8, and recurses once
    // per nested element until the stack runs out, so such blocks are refused before they get
    // there (ours is one element). Blocks the reader rejects anyway pass through.
    bool xmlTextIsSafeToRead (const void* data, int sizeInBytes) noexcept
    {
        if (data == nullptr || sizeInBytes <= 8)
            return true;

        const auto* bytes = static_cast<const juce::uint8*> (data);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (length <= 0)
            return true;

        constexpr int deepestNestingRead = 32;
        const int numBytes = juce::jmin (sizeInBytes - 8, length);
        return isValidUtf8 (bytes + 8, numBytes) && deepestNesting (bytes + 8, numBytes) <= deepestNestingRead;
    }

    // Texts that are not numbers read as 0, and so do numbers a float cannot hold
    // ("nan", "inf", "1e39"): one such value would make every later sample NaN.
    double readNumber (const juce::var& v)
    {
        const auto d = (double) v;
        return std::isfinite (d) && std::abs (d) <= (double) std::numeric_limits<float>::max() ? d : 0.0;
    }

    float readFloat (const juce::var& v)
    {
        return (float) readNumber (v);
    }

    int truncateToInt (double d)
    {
        constexpr auto lo = (double) std::numeric_limits<int>::min(), hi = (double) std::numeric_limits<int>::max();
        return (int) juce::jlimit (lo, hi, std::trunc (d));
    }

    // As JUCE reads an int, but saturating where its digit loop would overflow.
    int readInt (const juce::var& v)
    {
        return truncateToInt (readNumber (v));
    }

    bool readBool (const juce::var& v)
    {
        return readInt (v) != 0 || v.toString().trim().equalsIgnoreCase ("true");
    }
}

juce::String formantAttributeName (int index)
{
    static const char* const formantParamNames[3] = { "freq", "gain", "q" };
    const int p = index % 3, f = (index / 3) % 5, v = (index / 15) % 5, t = index / 75;
    return "t" + juce::String (t) + "_v" + juce::String (v) + "_f" + juce::String (f) + "_" + formantParamNames[p];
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
    if (! xmlTextIsSafeToRead (data, sizeInBytes))
        return;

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
            param->setValueNotifyingHost (param->convertTo0to1 (readFloat (get (name))));
    };
    // Settings the audio path computes with are kept inside the ranges their controls offer,
    // so no stored value, however wild, can drive the output to infinity.
    auto restoreFloat = [&] (const char* name, std::atomic<float>& member,
                             float lo = std::numeric_limits<float>::lowest(), float hi = std::numeric_limits<float>::max())
    {
        if (has (name))
            member.store (juce::jlimit (lo, hi, readFloat (get (name))));
    };
    auto restoreInt = [&] (const char* name, std::atomic<int>& member,
                           int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max())
    {
        if (has (name))
            member.store (juce::jlimit (lo, hi, readInt (get (name))));
    };
    auto restoreTruncated = [&] (const char* name, std::atomic<int>& member)
    {
        if (has (name))
            member.store (truncateToInt ((double) readFloat (get (name))));
    };
    auto restoreBool = [&] (const char* name, std::atomic<bool>& member)
    {
        if (has (name))
            member.store (readBool (get (name)));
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
        vowelPosParam->setValueNotifyingHost (readFloat (get ("vowelPosition")) / 800.0f);
    restoreParam ("formantStretch", formantStretchParam);
    restoreParam ("lfoAmountKnob", lfoAmountParam);
    restoreParam ("lfoRate", lfoRateParam);
    restoreParam ("detuneAmount", detuneParam);
    restoreFloat ("tune", tune, -1.0f, 1.0f);
    restoreParam ("spreadAmount", spreadParam);
    restoreInt ("unisonVoicesNum", unisonVoicesNum, 1, 9);
    restoreParam ("glideTimeMs", glideParam);
    restoreBool ("isGlideLegato", isGlideLegato);
    restoreFloat ("velocitySensitivityAmount", velocitySensitivityAmount, 0.0f, 1.0f);
    restoreFloat ("mwVowelAmt", mwVowelAmt, -1.0f, 1.0f);
    restoreFloat ("mwLfoAmt", mwLfoAmt, -1.0f, 1.0f);
    restoreFloat ("atVowelAmt", atVowelAmt, -1.0f, 1.0f);
    restoreFloat ("atLfoAmt", atLfoAmt, -1.0f, 1.0f);
    restoreInt ("pbRange", pbRange, 0, 12);
    if (has ("pbRange"))
        applyPitchBendRange();
    restoreInt ("pbFormantRange", pbFormantRange, 0, 24);
    if (has ("lastSavedPresetName"))
        lastSavedPresetName = get ("lastSavedPresetName").toString();
    restoreTruncated ("modSourceSelection", modSourceSelection);
    restoreTruncated ("MwDestSelection", MwDestSelection);
    restoreTruncated ("AtDestSelection", AtDestSelection);
    restoreTruncated ("velDestSelection", velDestSelection);
    restoreTruncated ("PbDestSelection", PbDestSelection);
    if (has ("lfoPhase"))
        lfoPhase.store (wrapLfoPhase (readFloat (get ("lfoPhase"))));
    restoreFloat ("lfoEnvDelayTimeMs", lfoEnvDelayTimeMs);
    restoreFloat ("lfoEnvAttackTimeMs", lfoEnvAttackTimeMs);
    restoreFloat ("lfoEnvReleaseTimeMs", lfoEnvReleaseTimeMs);
    if (has ("isLfoKbReset"))
        lfoKbResetParam->setValueNotifyingHost (readBool (get ("isLfoKbReset")) ? 1.0f : 0.0f);
    restoreBool ("isLfoEnv", isLfoEnv);
    restoreBool ("isLfoPitch", isLfoPitch);
    restoreBool ("isLfoVowel", isLfoVowel);
    restoreBool ("isLfoFormant", isLfoFormant);
    restoreInt ("formantAmountMultiplier", formantAmountMultiplier, 1, 4);
    restoreInt ("vowelAmountMultuplier", vowelAmountMultuplier, 1, 4);
    restoreInt ("voiceType", voiceType, 0, 4);

    if (has ("vowelOrder0"))
        for (int i = 0; i < 5; ++i)
        {
            const auto name = "vowelOrder" + juce::String (i);
            vowelOrder[(size_t) i].store (state.hasProperty (name) ? juce::jlimit (0, 4, readInt (state.getProperty (name))) : 0);
        }

    if (has ("t0_v0_f0_freq"))
    {
        float table[FormantsTableLayout::numValues];
        copyFormantsTable (table);
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            const auto name = formantAttributeName (i);
            if (state.hasProperty (name))
                table[i] = boundedFormantValue (readFloat (state.getProperty (name)), i % 3);
        }
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            formantsTable.set (i, table[i]);
            formantsTableShadow.set (i, table[i]);
        }
    }

    stateLoaded = true;
}
