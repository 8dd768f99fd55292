/*
 * Drives the headless host tool against the built VST3 bundle through HostTool::run, and checks
 * its text output, exit codes and the files it writes. The tests cover the info report, state
 * round trips through raw plug-in blocks and the host's own format, refusal of corrupt or
 * mismatched state files, the render options for channel count and parameter values, and
 * OutputSummary's count of non-finite samples. saveThroughHost runs save-state with --raw and
 * returns the bytes written, so two states can be compared with sameState.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "HostTool.h"
#include "tools/host/OutputSummary.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "engine/PluginProcessor.h"

TEST (HostEndToEnd, BundleReportsDescriptionBusAndParameters)
{
    int exitCode = 0;
    // With no options, info describes the bundle and a freshly created instance.
    const auto out = HostTool::run ("info", {}, exitCode);
    ASSERT_EQ (exitCode, 0) << out;

    // Each line is matched as a substring anywhere in the output, so the order of these lines is
    // not checked.
    for (auto* line : { "name: Halcyra", "vendor: Drovik", "version: 1.0.0", "category: Instrument|Synth",
                        "instrument: yes", "accepts MIDI: yes", "produces MIDI: no", "tail seconds: 5.5",
                        "output bus 0: \"Output\" Stereo", "parameters: 16" })
        EXPECT_TRUE (out.contains (line)) << line << "\n" << out;
    // The plug-in is an instrument with one output bus, so no input bus may be reported at all.
    EXPECT_FALSE (out.contains ("input bus"));

    // Our 15 in host order (JUCE's bypass follows), with their names and the texts of a fresh instance.
    const char* expected[][2] = { { "Overall Vol", "750" }, { "Vowel", "400" }, { "LFO Rate", "5.00" },
                                  { "LFO Amount", "0.0" }, { "LFO Kb Reset", "Off" }, { "Formant", "1.000" },
                                  { "Glide Time", "0" }, { "Low Cut", "20" }, { "High Cut", "20000" },
                                  { "Detune", "1" }, { "Spread", "0" }, { "Attack", "200" }, { "Release", "1500" },
                                  { "Air", "0" }, { "Osc Vol", "1000" } };
    juce::StringArray paramLines;
    // Only lines starting with "param " are kept, in output order, so paramLines[i] is the host's
    // parameter i.
    for (auto& line : juce::StringArray::fromLines (out))
        if (line.startsWith ("param "))
            paramLines.add (line);
    // ASSERT rather than EXPECT, so the loop below never indexes past the collected lines.
    ASSERT_GE (paramLines.size(), 15);
    for (int i = 0; i < 15; ++i)
    {
        // The index must match exactly, for example "param 3 |" for LFO Amount, which checks the
        // host order and not just presence.
        EXPECT_TRUE (paramLines[i].startsWith ("param " + juce::String (i) + " |")) << paramLines[i];
        // The surrounding "| " delimiters stop a short name or text from matching inside a longer
        // field.
        EXPECT_TRUE (paramLines[i].contains ("| name " + juce::String (expected[i][0]) + " |")) << paramLines[i];
        EXPECT_TRUE (paramLines[i].contains ("| text " + juce::String (expected[i][1]) + " |")) << paramLines[i];
    }
}

namespace
{
    // Adds --raw so the saved file is the plug-in's own state block, the same kind that
    // getStateInformation produces.
    juce::MemoryBlock saveThroughHost (const juce::StringArray& startOptions)
    {
        juce::TemporaryFile out;
        juce::StringArray args (startOptions);
        args.addArray ({ "--raw", "--out", out.getFile().getFullPathName() });
        int exitCode = 0;
        const auto log = HostTool::run ("save-state", args, exitCode);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; on failure the caller still gets whatever the file holds.
        EXPECT_EQ (exitCode, 0) << log;
        juce::MemoryBlock data;
        // Read before `out` goes out of scope, because TemporaryFile deletes its file on
        // destruction.
        out.getFile().loadFileAsData (data);
        return data;
    }
}

TEST (HostEndToEnd, StateRestoredIntoAFreshInstanceComesBackExactly)
{
    // Build a state with every kind of value off its default in this process...
    juce::MemoryBlock state;
    {
        // The processor lives only inside this block, so it is destroyed before the host tool
        // runs.
        Torvin_HalcyraAudioProcessor p;
        RenderHarness::set (p.attackParam, 37.0f);
        RenderHarness::set (p.lfoRateParam, 6.66f);
        p.lfoKbResetParam->setValueNotifyingHost (1.0f);
        p.tune = 0.37f;
        p.unisonVoicesNum = 3;
        p.mwVowelAmt = -0.21f;
        p.pbRange = 12;
        p.lastSavedPresetName.set ("Night Choir");
        p.lfoPhase = 512.25f;
        p.isLfoFormant = true;
        p.voiceType = 3;
        p.vowelOrder[0] = 4;

        // formantsTable is shared global state, not a member of p. It is copied here and written
        // back after saving, so the change made for this state does not leak into later tests.
        float saved[FormantsTableLayout::numValues];
        copyFormantsTable (saved);
        // Changed before getStateInformation so the saved block carries a non-default table entry.
        formantsTable.set (99, 1234.5678f);   // a frequency, inside the table's limits
        p.getStateInformation (state);
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
            formantsTable.set (i, saved[i]);
    }

    // ...restore it across the VST3 boundary into a fresh instance and save it again.
    juce::TemporaryFile in;
    ASSERT_TRUE (in.getFile().replaceWithData (state.getData(), state.getSize()));
    // A fresh instance in the host loads the block and saves it raw again; it must match byte for
    // byte through sameState.
    const auto roundTripped = saveThroughHost ({ "--raw-state", in.getFile().getFullPathName() });
    EXPECT_TRUE (sameState (roundTripped, state));

    // The host's own state format (what a DAW keeps in its project) restores the same.
    juce::TemporaryFile hostState;
    int exitCode = 0;
    // Without --raw, save-state writes the host's own state format instead of the plug-in block.
    HostTool::run ("save-state", { "--raw-state", in.getFile().getFullPathName(), "--out", hostState.getFile().getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0);
    // Restoring that host-format file with --state and saving raw must give back the original
    // block.
    EXPECT_TRUE (sameState (saveThroughHost ({ "--state", hostState.getFile().getFullPathName() }), state));
}

TEST (HostEndToEnd, CorruptStatesChangeNothingAndNeverCrash)
{
    // The default state of a fresh instance, used as the expected result for every block that the
    // plug-in refuses.
    const auto fresh = saveThroughHost ({});
    // The state must be long enough for the 5-byte and half-size cuts below to be real
    // truncations.
    ASSERT_GT (fresh.getSize(), 9u);

    // Whatever begins like a state block reaches the plug-in, which must refuse it; the
    // rest the host tool refuses itself, saying so.
    juce::MemoryBlock wrongMagic (fresh);
    // With its first byte changed, the file no longer begins like a state block, so the host tool
    // refuses it itself.
    wrongMagic[0] = 'X';
    juce::MemoryBlock notUtf8;   // once hung the instance for good inside JUCE's XML reader
    ASSERT_TRUE (juce::File (HALCYRA_SOURCE_DIR "/tests/fixtures/corrupt-utf8-state.halcyra").loadFileAsData (notUtf8));
    // A null refusal means the block reaches the plug-in and must leave it at its defaults; a
    // message means the host tool must refuse the block with that text.
    struct Case { juce::MemoryBlock block; const char* refusal; };
    const Case cases[] = {
        { juce::MemoryBlock(), "cannot read" },   // an empty file is not even written
        { juce::MemoryBlock (fresh.getData(), 5), nullptr },
        { juce::MemoryBlock (fresh.getData(), fresh.getSize() / 2), nullptr },
        { wrongMagic, "is not a preset file" },
        { notUtf8, nullptr },
    };

    for (const auto& c : cases)
    {
        // The block size tells the cases apart in failure output.
        SCOPED_TRACE (c.block.getSize());
        juce::TemporaryFile in;
        in.getFile().replaceWithData (c.block.getData(), c.block.getSize());
        if (c.refusal == nullptr)
        {
            // A refused block must change nothing, so saving afterwards must give exactly the
            // fresh state.
            EXPECT_TRUE (sameState (saveThroughHost ({ "--raw-state", in.getFile().getFullPathName() }), fresh));
        }
        else
        {
            juce::TemporaryFile out;
            int exitCode = 0;
            const auto log = HostTool::run ("save-state", { "--raw-state", in.getFile().getFullPathName(), "--raw", "--out", out.getFile().getFullPathName() }, exitCode);
            EXPECT_EQ (exitCode, 1) << log;
            // The refusal must name both the option and the offending path.
            EXPECT_TRUE (log.contains ("--raw-state: ") && log.contains (in.getFile().getFullPathName())) << log;
            EXPECT_TRUE (log.contains (c.refusal)) << log;
            // When the input is refused, no output file may be created.
            EXPECT_FALSE (out.getFile().exists());
        }
    }
}

TEST (HostEndToEnd, StateOptionsRefuseMissingFilesAndFilesOfTheOtherKind)
{
    // The shipped init preset is a raw plug-in block, which --state must not accept.
    const juce::File preset (HALCYRA_SOURCE_DIR "/resources/00-Init.halcyra");
    juce::TemporaryFile hostState, text, missing;
    int exitCode = 0;
    // Without --raw this writes the host format, which --raw-state must not accept.
    HostTool::run ("save-state", { "--out", hostState.getFile().getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0);
    // XML text that looks like a state but is neither format, so both options refuse it.
    ASSERT_TRUE (text.getFile().replaceWithText ("<TorvinHalcyraState attackTimeMs=\"50\"/>"));

    struct Case { const char* option; juce::File file; const char* message; };
    const Case cases[] = {
        { "--state", missing.getFile(), "--state: cannot read" },
        { "--state", preset, "is a preset file (a plug-in state block): restore it with --raw-state" },
        { "--state", text.getFile(), "is not a state saved by save-state" },
        { "--raw-state", missing.getFile(), "--raw-state: cannot read" },
        { "--raw-state", hostState.getFile(), "is a host state saved by save-state: restore it with --state" },
        { "--raw-state", text.getFile(), "is not a preset file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.option) + " " + c.file.getFileName());
        // Both commands must check the state file before doing any work; render must not even
        // create the wav.
        for (auto* command : { "info", "render" })
        {
            juce::TemporaryFile wav (".wav");
            const auto log = HostTool::run (command, { c.option, c.file.getFullPathName(), "--out", wav.getFile().getFullPathName(), "--seconds", "0.1" }, exitCode);
            EXPECT_EQ (exitCode, 1) << command << "\n" << log;
            EXPECT_TRUE (log.contains (c.message)) << command << "\n" << log;
            EXPECT_FALSE (wav.getFile().exists()) << command;
        }
    }
}

TEST (HostEndToEnd, InfoShowsTheValuesTheStartOptionsLeave)
{
    // Returns the text between "| text " and the next " |" on the named parameter's line, or an
    // empty string when no line has that name, which makes the comparisons below fail visibly.
    const auto textOf = [] (const juce::String& out, const juce::String& name)
    {
        for (auto& line : juce::StringArray::fromLines (out))
            if (line.contains ("| name " + name + " |"))
                return line.fromFirstOccurrenceOf ("| text ", false, false).upToFirstOccurrenceOf (" |", false, false);
        return juce::String();
    };

    // The init preset holds 950 where the processor's built-in value is 750.
    struct Case { juce::StringArray options; const char* overallVol; const char* attack; };
    // The third case applies --set after --raw-state, so the preset's volume stays while attack
    // becomes 50.
    const Case cases[] = {
        { {}, "750", "200" },
        { { "--raw-state", HALCYRA_SOURCE_DIR "/resources/00-Init.halcyra" }, "950", "200" },
        { { "--raw-state", HALCYRA_SOURCE_DIR "/resources/00-Init.halcyra", "--set", "attack=50" }, "950", "50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        int exitCode = 0;
        const auto out = HostTool::run ("info", c.options, exitCode);
        ASSERT_EQ (exitCode, 0) << out;
        EXPECT_EQ (textOf (out, "Overall Vol"), c.overallVol);
        EXPECT_EQ (textOf (out, "Attack"), c.attack);
    }
}

TEST (HostEndToEnd, MonoOutputLayoutRendersOneChannel)
{
    juce::TemporaryFile wavFile (".wav");
    int exitCode = 0;
    // Asks the host for a one-channel output layout, 1.5 seconds long.
    const auto log = HostTool::run ("render", { "--out", wavFile.getFile().getFullPathName(), "--channels", "1", "--seconds", "1.5" }, exitCode);
    ASSERT_EQ (exitCode, 0) << log;

    juce::WavAudioFormat wav;
    // The `true` argument makes the reader own and delete the input stream.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (wavFile.getFile().createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    // Rendered files are 32-bit floating point.
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    // An RMS above 0.01 shows the mono render actually produced sound.
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f);
    // ASSERT stops at the first non-finite sample instead of reporting every one.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (audio.getSample (0, i)));
}

TEST (HostEndToEnd, RenderSetsParametersByIdOrNameInAnyCase)
{
    struct Case { juce::StringArray args; int expectedExit; const char* expectedText; };
    // Parameters resolve by id, by id in upper case, or by a display name with a space; a
    // successful render logs "peak", and an unknown name fails with exit 1.
    const Case cases[] = {
        { { "--set", "attack=50" }, 0, "peak" },
        { { "--set", "ATTACK=50", "--set", "Overall Vol=500" }, 0, "peak" },
        { { "--set", "nosuch=1" }, 1, "unknown parameter: nosuch" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        juce::TemporaryFile wavFile (".wav");
        juce::StringArray args { "--out", wavFile.getFile().getFullPathName(), "--seconds", "0.2" };
        args.addArray (c.args);
        int exitCode = 0;
        const auto log = HostTool::run ("render", args, exitCode);
        EXPECT_EQ (exitCode, c.expectedExit) << log;
        EXPECT_TRUE (log.contains (c.expectedText)) << log;
    }
}

TEST (HostEndToEnd, RenderCountsSamplesThatAreNotFinite)
{
    // A 2 by 4 buffer holding one ordinary sample, one NaN and one negative infinity.
    juce::AudioBuffer<float> audio (2, 4);
    audio.clear();
    audio.setSample (0, 1, -0.7f);
    audio.setSample (1, 0, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2, -std::numeric_limits<float>::infinity());
    const auto summary = OutputSummary::of (audio);
    EXPECT_EQ (summary.nonFinite, 2);
    // The peak is the magnitude of -0.7; the NaN and the infinity are counted in nonFinite and do
    // not become the peak.
    EXPECT_EQ (summary.peak, 0.7f);

    // A state full of "nan" through the real host: the instance sings, finite, and the tool says so.
    juce::MemoryBlock state;
    {
        // Writes "nan" into several stored values, including one formant table entry, and wraps
        // the XML as a binary state with JUCE's copyXmlToBinary.
        juce::XmlElement xml ("TorvinHalcyraState");
        for (auto* name : { "attackTimeMs", "velocitySensitivityAmount", "tune", "lowCutHz", "t0_v0_f0_freq" })
            xml.setAttribute (name, "nan");
        juce::AudioProcessor::copyXmlToBinary (xml, state);
    }
    juce::TemporaryFile in, wavFile (".wav");
    ASSERT_TRUE (in.getFile().replaceWithData (state.getData(), state.getSize()));
    int exitCode = 0;
    const auto log = HostTool::run ("render", { "--raw-state", in.getFile().getFullPathName(),
                                                "--out", wavFile.getFile().getFullPathName(), "--seconds", "1" }, exitCode);
    EXPECT_EQ (exitCode, 0) << log;
    // The render must report no non-finite samples.
    EXPECT_FALSE (log.contains ("non-finite")) << log;
    // A logged peak of exactly 0 would mean the instance stayed silent.
    EXPECT_FALSE (log.contains ("peak 0\n")) << log;
}
