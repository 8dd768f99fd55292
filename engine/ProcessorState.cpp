#include "PluginProcessor.h"
#include "StoredSettings.h"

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

    using StoredSettings::Restore;

    // Floats are widened to double: the text then carries enough digits to give the float back.
    juce::var writtenValue (const StoredSettings::Setting& setting, const Torvin_HalcyraAudioProcessor& p)
    {
        const auto& w = setting.place;
        if (w.floatParameter != nullptr) return (double) (p.*w.floatParameter)->get();
        if (w.boolParameter != nullptr)  return (p.*w.boolParameter)->get();
        if (w.floatMember != nullptr)    return (double) (p.*w.floatMember).load();
        if (w.intMember != nullptr)      return (p.*w.intMember).load();
        if (w.boolMember != nullptr)     return (p.*w.boolMember).load();
        if (w.textMember != nullptr)     return (p.*w.textMember).get();
        return p.vowelOrder[(size_t) w.vowelOrderEntry].load();
    }

    void restoreSetting (const StoredSettings::Setting& setting, Torvin_HalcyraAudioProcessor& p, const juce::var& stored)
    {
        const auto& w = setting.place;

        if (w.floatParameter != nullptr)
        {
            auto* parameter = p.*w.floatParameter;
            const auto value = readFloat (stored);

            if (setting.restore == Restore::unsnapped)
            {
                const auto& range = parameter->range;
                parameter->setValueNotifyingHost ((value - range.start) / (range.end - range.start));
            }
            else
            {
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            }
        }
        else if (w.boolParameter != nullptr)
        {
            (p.*w.boolParameter)->setValueNotifyingHost (readBool (stored) ? 1.0f : 0.0f);
        }
        else if (w.floatMember != nullptr)
        {
            auto value = readFloat (stored);
            if (setting.restore == Restore::clamped)
                value = juce::jlimit ((float) setting.lower, (float) setting.upper, value);
            else if (setting.restore == Restore::wrappedPhase)
                value = wrapLfoPhase (value);
            (p.*w.floatMember).store (value);
        }
        else if (w.intMember != nullptr)
        {
            auto value = setting.restore == Restore::truncated ? truncateToInt ((double) readFloat (stored))
                                                               : readInt (stored);
            if (setting.restore == Restore::clamped)
                value = juce::jlimit ((int) setting.lower, (int) setting.upper, value);
            (p.*w.intMember).store (value);
        }
        else if (w.boolMember != nullptr)
        {
            (p.*w.boolMember).store (readBool (stored));
        }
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

    for (const auto& setting : StoredSettings::all())
        state.setProperty (setting.attribute, writtenValue (setting, *this), nullptr);

    float table[FormantsTableLayout::numValues];
    copyFormantsTable (table);
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        state.setProperty (formantAttributeName (i), (double) table[i], nullptr);

    state.setProperty ("stateVersion", 1, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Torvin_HalcyraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool Torvin_HalcyraAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    return applyState (data, sizeInBytes, nullptr).has_value();
}

std::optional<std::uint32_t> Torvin_HalcyraAudioProcessor::restorePreset (const void* data, int sizeInBytes,
                                                                          const juce::String& name)
{
    return applyState (data, sizeInBytes, &name);
}

bool Torvin_HalcyraAudioProcessor::storePresetName (const juce::String& name, std::uint32_t shownRestore)
{
    return lastSavedPresetName.withLock ([&] (juce::String& stored)
    {
        if (statesRestored.load() != shownRestore)
            return false;
        stored = name;
        return true;
    });
}

bool Torvin_HalcyraAudioProcessor::isOwnStateBlock (const void* data, int sizeInBytes)
{
    if (! xmlTextIsSafeToRead (data, sizeInBytes))
        return false;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    return xml != nullptr && xml->hasTagName (stateType);
}

std::optional<std::uint32_t> Torvin_HalcyraAudioProcessor::applyState (const void* data, int sizeInBytes,
                                                                       const juce::String* presetName)
{
    if (! xmlTextIsSafeToRead (data, sizeInBytes))
        return {};

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return {};

    const auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid())
        return {};

    // "stateVersion" is written for future readers; this one needs nothing from it.

    // The vowel order comes back as a whole, and only when its first entry is stored.
    bool vowelOrderStored = false;
    // The name is stored last, together with the count (see below).
    std::optional<juce::String> storedName;
    if (presetName != nullptr)
        storedName = *presetName;

    for (const auto& setting : StoredSettings::all())
    {
        const juce::Identifier name (setting.attribute);

        if (setting.restore == StoredSettings::Restore::vowelOrder)
        {
            if (setting.place.vowelOrderEntry == 0)
                vowelOrderStored = state.hasProperty (name);
            if (vowelOrderStored)
                vowelOrder[(size_t) setting.place.vowelOrderEntry].store (state.hasProperty (name)
                    ? juce::jlimit ((int) setting.lower, (int) setting.upper, readInt (state.getProperty (name))) : 0);
            continue;
        }

        if (! state.hasProperty (name))
            continue;

        if (setting.place.textMember != nullptr)
        {
            jassert (setting.place.textMember == &Torvin_HalcyraAudioProcessor::lastSavedPresetName);
            if (presetName == nullptr)
                storedName = state.getProperty (name).toString();
            continue;
        }

        restoreSetting (setting, *this, state.getProperty (name));

        if (setting.afterRestore != nullptr)
            (this->*setting.afterRestore)();
    }

    if (state.hasProperty ("t0_v0_f0_freq"))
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
            writeFormantValue (i, table[i]);
    }

    stateLoaded = true;

    // The name changes with the count, under its lock: a name read after the count is never
    // older than the restore the count says, and the preset bar's storePresetName never
    // replaces the name of a restore it has not shown.
    return lastSavedPresetName.withLock ([&] (juce::String& stored)
    {
        if (storedName.has_value())
            stored = *storedName;
        return ++statesRestored;
    });
}
