/*
 * Feeds hostile state blocks to Torvin_HalcyraAudioProcessor and checks that restoring never
 * hangs, never recurses without bound, and never lets a stored value make the output or the shared
 * formant tables non-finite. StateBlocks builds the blocks: blockWith from attribute pairs,
 * blockAround from raw text. restore applies a block to a processor. A FormantTableGuard comes
 * before each processor, because formantsTable and formantsTableShadow are globals that restores
 * write into. playsFinite sends a loud chord through every modulation route, so each stored value
 * reaches the audio path.
 */
#include <gtest/gtest.h>

#include "AudioMeasure.h"
#include "FormantTableGuard.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "StateBlocks.h"
#include "Watchdog.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <string>

namespace
{
    using StateBlocks::blockWith;
    using StateBlocks::restore;

    // Maps a flat table index to its attribute name, with 3 values per formant, 5 formants per
    // vowel and 5 vowels per type. For example, 99 gives t1 (99/75), v1 (6%5), f3 (33%5) and freq
    // (99%3=0), so "t1_v1_f3_freq".
    juce::String formantName (int i)
    {
        const char* params[] = { "freq", "gain", "q" };
        return "t" + juce::String (i / 75) + "_v" + juce::String ((i / 15) % 5) + "_f" + juce::String ((i / 3) % 5)
               + "_" + params[i % 3];
    }

    /** Plays a chord with every modulation route open, so every stored value takes part. */
    bool playsFinite (RenderHarness& h)
    {
        auto& p = h.p();
        // Opens the LFO routes to envelope, vowel and formant, and raises the amount so that the
        // LFO values take effect.
        p.isLfoEnv = true;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        RenderHarness::set (p.lfoAmountParam, 60.0f);
        // Mod wheel, aftertouch and pitch wheel all go to their maximum; 16383 is the top 14-bit
        // pitch-bend value.
        h.controller (1, 127);
        h.pressure (127);
        h.pitchWheel (16383);
        // Notes from low to high, so pitch-dependent paths see a wide range.
        for (int n : { 36, 60, 67, 96 })
            h.noteOn (n, 127);
        h.render (4096);

        const auto finite = [] (const std::vector<float>& x)
        { return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); }); };
        return finite (h.left) && finite (h.right);
    }

    // Checks only from sample `from` onward, so output rendered before a restore is ignored.
    bool allFinite (const RenderHarness& h, size_t from)
    {
        for (auto* channel : { &h.left, &h.right })
            for (size_t i = from; i < channel->size(); ++i)
                if (! std::isfinite ((*channel)[i]))
                    return false;
        return true;
    }
}

TEST (HostileState, BlockWhoseTextIsNotUtf8IsRefusedAtOnce)
{
    // A saved block whose preset name was damaged into bytes that are not UTF-8: JUCE's XML reader
    // never returns from it.
    juce::MemoryBlock corrupt;
    ASSERT_TRUE (juce::File (HALCYRA_SOURCE_DIR "/tests/fixtures/corrupt-utf8-state.halcyra").loadFileAsData (corrupt));

    // The same damage in other places: a lone continuation byte, a cut-off sequence, an overlong
    // form and a surrogate, each inside a quoted value.
    auto damaged = [] (const char* bytes)
    {
        const auto text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a attackTimeMs=\"50.0\" v=\"x")
                          + bytes + "y\"/>";
        // Wraps the text in the same kind of state block that the processor saves.
        return StateBlocks::blockAround (text.data(), text.size());
    };

    const juce::MemoryBlock cases[] = { corrupt, damaged ("\x99\x92"), damaged ("\xe2\x82"), damaged ("\xc0\xaf"),
                                        damaged ("\xed\xa0\x80"), damaged ("\xf5\x80\x80\x80") };

    for (const auto& block : cases)
    {
        FormantTableGuard guard;
        Torvin_HalcyraAudioProcessor p;
        // The watchdog fails the test if the restore has not returned within 30 seconds, instead
        // of letting it hang.
        runWithWatchdog ([&] { restore (p, block); }, std::chrono::seconds (30), "setStateInformation");
        // The whole block is refused, so the valid attackTimeMs="50" before the damaged value is
        // not applied either, and attack stays at its default of 200.
        EXPECT_FALSE (p.stateLoaded);
        EXPECT_EQ (p.attackParam->get(), 200.0f);
    }

    // Valid multi-byte text in the same place is read as usual.
    Torvin_HalcyraAudioProcessor p;
    // Well-formed multi-byte UTF-8 in the preset name must be accepted and kept unchanged.
    restore (p, blockWith ({ { "attackTimeMs", "50" }, { "lastSavedPresetName", juce::CharPointer_UTF8 ("Ch\xc5\x93ur \xe2\x99\xaa \xf0\x9f\x8e\xb6") } }));
    EXPECT_TRUE (p.stateLoaded);
    EXPECT_EQ (p.attackParam->get(), 50.0f);
    EXPECT_EQ (p.lastSavedPresetName.get(), juce::String (juce::CharPointer_UTF8 ("Ch\xc5\x93ur \xe2\x99\xaa \xf0\x9f\x8e\xb6")));
}

TEST (HostileState, DeeplyNestedElementsAreRefusedBeforeTheReaderRecursesIntoThem)
{
    // JUCE's reader recurses once per level: 100000 levels ran the host tool's stack out.
    auto nested = [] (int levels, const char* root)
    {
        // The root opening tag comes from the caller, and the loops nest `levels` <c> elements
        // inside it.
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + std::string (root);
        for (int i = 0; i < levels; ++i)
            text += "<c>";
        for (int i = 0; i < levels; ++i)
            text += "</c>";
        text += "</a>";
        return StateBlocks::blockAround (text.data(), text.size());
    };

    struct Case { int levels; bool taken; };
    // 100000 and 40 levels are refused while 3 and 0 are taken, so the accepted depth lies between
    // 3 and 40.
    const Case cases[] = { { 100000, false }, { 40, false }, { 3, true }, { 0, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levels);
        FormantTableGuard guard;
        Torvin_HalcyraAudioProcessor p;
        // The root's quoted value contains "/>", which must not be taken as the end of the element
        // when levels are counted.
        restore (p, nested (c.levels, "<a attackTimeMs=\"60\" lastSavedPresetName=\"x/>y\">"));
        EXPECT_EQ (p.stateLoaded, c.taken);
        // A taken state sets attack to 60; a refused one leaves the default of 200.
        EXPECT_EQ (p.attackParam->get(), c.taken ? 60.0f : 200.0f);
    }
}

TEST (HostileState, NoStoredValueMakesTheOutputNonFinite)
{
    const char* floatAttributes[] = {
        "attackTimeMs", "releaseTimeMs", "oscVolumeGain", "lowCutHz", "highCutHz", "overallVolumeGain", "airVolumeGain",
        "vowelPosition", "formantStretch", "lfoAmountKnob", "lfoRate", "detuneAmount", "tune", "spreadAmount",
        "glideTimeMs", "velocitySensitivityAmount", "mwVowelAmt", "mwLfoAmt", "atVowelAmt", "atLfoAmt", "lfoPhase",
        "lfoEnvDelayTimeMs", "lfoEnvAttackTimeMs", "lfoEnvReleaseTimeMs",
        // ints the audio path computes with
        "pbRange", "pbFormantRange", "formantAmountMultiplier", "vowelAmountMultuplier", "unisonVoicesNum",
    };
    // NaN, infinities, texts that overflow float or double, the float extremes, and integers just
    // outside the 32-bit range.
    const char* hostileValues[] = { "nan", "-nan", "inf", "-inf", "1e39", "-1e309", "3.4e38", "-3.4e38",
                                    "2147483648", "-2147483649", "99999999999999999999" };

    for (const auto* value : hostileValues)
    {
        for (const auto* attribute : floatAttributes)
        {
            SCOPED_TRACE (testing::Message() << attribute << "=\"" << value << "\"");
            // A fresh guard and harness for each attribute, so one bad value cannot carry over
            // into the next case.
            FormantTableGuard guard;
            RenderHarness h;
            restore (h.p(), blockWith ({ { attribute, value } }));
            ASSERT_TRUE (playsFinite (h));
        }

        // Every formant value at once (the group applies when its first attribute is present).
        SCOPED_TRACE (testing::Message() << "formant table=\"" << value << "\"");
        FormantTableGuard guard;
        std::vector<std::pair<juce::String, juce::String>> table;
        // Writes the hostile value into all table entries at once.
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
            table.push_back ({ formantName (i), value });
        RenderHarness h;
        restore (h.p(), blockWith (table));
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            // Both the table and its shadow must stay finite after the restore.
            ASSERT_TRUE (std::isfinite (formantsTable.get (i))) << i;
            ASSERT_TRUE (std::isfinite (formantsTableShadow.get (i))) << i;
        }
        ASSERT_TRUE (playsFinite (h));
    }
}

TEST (HostileState, NonFiniteTextsReadAsZeroAndSettingsStayInTheirRanges)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor p;
    restore (p, blockWith ({ { "attackTimeMs", "nan" }, { "tune", "inf" }, { "lfoEnvDelayTimeMs", "-1e309" },
                             { "velocitySensitivityAmount", "5" }, { "mwLfoAmt", "-3" }, { "pbRange", "1000" },
                             { "pbFormantRange", "-4" }, { "vowelAmountMultuplier", "2147483647" },
                             { "formantAmountMultiplier", "0" }, { "modSourceSelection", "1e20" },
                             { "t0_v0_f0_freq", "nan" }, { "t0_v0_f0_gain", "1e39" }, { "t0_v0_f0_q", "-inf" },
                             { "t0_v0_f1_gain", "7" }, { "t0_v0_f1_q", "0.5" }, { "t0_v0_f2_gain", "0" } }));

    // A NaN attack reads as 0.
    EXPECT_EQ (p.attackParam->get(), 0.0f);
    EXPECT_EQ (p.tune.load(), 0.0f);
    EXPECT_EQ (p.lfoEnvDelayTimeMs.load(), 0.0f);
    // Out-of-range settings are clamped: velocity sensitivity 5 to 1, mwLfoAmt -3 to -1, pbRange
    // 1000 to 12 (also in globalPitchBendRange), pbFormantRange -4 to 0, the vowel multiplier to
    // 4, and the formant multiplier 0 up to 1.
    EXPECT_EQ (p.velocitySensitivityAmount.load(), 1.0f);
    EXPECT_EQ (p.mwLfoAmt.load(), -1.0f);
    EXPECT_EQ (p.pbRange.load(), 12);
    EXPECT_EQ (globalPitchBendRange.load(), 12);
    EXPECT_EQ (p.pbFormantRange.load(), 0);
    EXPECT_EQ (p.vowelAmountMultuplier.load(), 4);
    EXPECT_EQ (p.formantAmountMultiplier.load(), 1);
    EXPECT_EQ (p.modSourceSelection.load(), std::numeric_limits<int>::max()); // editor-only: saturated, not clamped

    // Table values: not-a-number reads as 0, then the limits (20 Hz, Q 1); a gain may be 0.
    EXPECT_EQ (formantsTable.get (0, 0, 0, 0), 20.0f);
    // An overflowing gain of 1e39 ends up as 0.
    EXPECT_EQ (formantsTable.get (0, 0, 0, 1), 0.0f);
    EXPECT_EQ (formantsTable.get (0, 0, 0, 2), 1.0f);
    // A gain of 7 is limited to 1, and a Q of 0.5 is raised to 1.
    EXPECT_EQ (formantsTable.get (0, 0, 1, 1), 1.0f);
    EXPECT_EQ (formantsTable.get (0, 0, 1, 2), 1.0f);
    // A gain of exactly 0 is kept.
    EXPECT_EQ (formantsTable.get (0, 0, 2, 1), 0.0f);
}

TEST (HostileState, FormantEditsThatAreNotNumbersChangeNothing)
{
    FormantTableGuard guard;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The stored frequency is recorded before the edit, to show the NaN frequency leaves it alone.
    const float f1 = formantsTable.get (1, 0, 0, 0);

    // The NaN frequency is ignored, while the 0.5 gain in the same call is still written.
    applyFormantEdit (1, 0, 0, nan, 0.5f, inf, 1.0f, 1.0f, 1.0f, false, false);
    EXPECT_EQ (formantsTable.get (1, 0, 0, 0), f1);
    EXPECT_EQ (formantsTable.get (1, 0, 0, 1), 0.5f);

    // A ratio taken against a zero gain (Female I F5) is infinite.
    applyFormantEdit (2, 2, 4, 4950.0f, 0.5f, 24.8f, nan, inf, 1.0f, true, false);
    // After the ratio edit, every entry of both the table and its shadow must be finite.
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
    {
        ASSERT_TRUE (std::isfinite (formantsTable.get (i))) << i;
        ASSERT_TRUE (std::isfinite (formantsTableShadow.get (i))) << i;
    }
}

TEST (HostileState, InstanceRecoversOnceAGoodStateIsRestored)
{
    FormantTableGuard guard;
    RenderHarness h;
    auto& p = h.p();
    juce::MemoryBlock good;
    // The default state is captured first and restored later as the good state.
    p.getStateInformation (good);

    // A state with NaN attack and velocity sensitivity must still render finite audio.
    restore (p, blockWith ({ { "attackTimeMs", "nan" }, { "velocitySensitivityAmount", "nan" } }));
    h.noteOn (60);
    h.render (2048);
    EXPECT_TRUE (allFinite (h, 0));

    // Whatever got into the filters' memories (here put there by hand) is gone after a restart.
    for (auto* bank : { &p.lowCutLeft, &p.lowCutRight, &p.highCutLeft, &p.highCutRight })
        for (auto& filter : *bank)
            filter.state = std::numeric_limits<float>::quiet_NaN();

    // The good state comes back first; releaseResources and prepareToPlay then restart the
    // instance, which clears the NaN put into the filters by hand.
    restore (p, good);
    p.releaseResources();
    p.prepareToPlay (h.rate, h.block);
    // Only output rendered after the restart is checked.
    const auto from = h.left.size();
    h.noteOn (64);
    h.render (4096);
    EXPECT_TRUE (allFinite (h, from));
    // An RMS above 0.001 shows the recovered instance is audible, not just finite.
    EXPECT_GT (AudioMeasure::rms (h.left, from, h.left.size()), 0.001);
}
