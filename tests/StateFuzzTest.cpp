/*
 * Throws thousands of damaged state blocks at the processor and checks three things for each one:
 * the restore returns, the render that follows stays finite, and a block that is taken leaves a
 * state that survives a save and reload. A Mutator, seeded from the environment, edits the
 * attribute list read from a known good state. It then writes the XML text by hand, wraps it with
 * StateBlocks::blockAround and corrupts the raw bytes, so the same seed replays the same sequence
 * of blocks. Each case drives the RenderHarness processor through a restore, a MIDI phrase and a
 * render, while a second processor only reads back saved states.
 */
#include <gtest/gtest.h>

#include "FormantTableGuard.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "StateBlocks.h"
#include "Watchdog.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <iostream>
#include <random>

// Mutated state blocks, each followed by a short render. Seeded, so a failure names the case
// that reproduces it. HALCYRA_FUZZ_CASES asks for a longer run, HALCYRA_FUZZ_SEED for another one.
namespace
{
    struct Attribute
    {
        juce::String name, value;
    };

    // Reads an integer setting from the environment; an unset or empty variable gives the
    // fallback.
    long long environmentNumber (const char* name, long long fallback)
    {
        const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
        return text.isEmpty() ? fallback : text.getLargeIntValue();
    }

    class Mutator
    {
    public:
        explicit Mutator (std::uint32_t seed) : random (seed) {}

        // Builds one case in three stages: zero to four edits of the attribute list, then the XML
        // text, then (in half the cases) one to six raw byte edits of the finished block. All
        // stages draw from one generator, so for a seed to replay the same cases, the number of
        // draws must stay the same as well as their values.
        juce::MemoryBlock mutate (const std::vector<Attribute>& base)
        {
            auto attributes = base;
            const int attributeEdits = pick (0, 4);
            // The empty check guards pick (0, size - 1) in editAttributes, which has no valid
            // range once every attribute has been erased.
            for (int i = 0; i < attributeEdits && ! attributes.empty(); ++i)
                editAttributes (attributes);

            // One case in twenty gets a different root tag; the element is used only for its tag
            // name.
            juce::XmlElement xml (chance (0.05) ? "Other" : "TorvinHalcyraState");
            juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + xml.getTagName();
            for (auto& a : attributes)   // written by hand, so repeated names stay repeated
                text << " " << a.name << "=\"" << escape (a.value) << "\"";
            text << "/>";

            // getNumBytesAsUTF8 counts bytes, not characters, so a value such as the two-byte é is
            // wrapped with its full length.
            auto block = StateBlocks::blockAround (text.toRawUTF8(), text.getNumBytesAsUTF8());

            // Half the cases keep the bytes well formed, so that the attribute edits reach the
            // reader's value handling.
            const int byteEdits = chance (0.5) ? 0 : pick (1, 6);
            for (int i = 0; i < byteEdits; ++i)
                editBytes (block);
            return block;
        }

    private:
        int pick (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }
        bool chance (double p) { return std::bernoulli_distribution (p) (random); }

        static juce::String escape (const juce::String& s)
        {
            // The ampersand is replaced first; done later, it would also turn the & of &quot; and
            // &lt; into &amp;.
            if (! s.containsAnyOf ("&\"<"))
                return s;
            return s.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;");
        }

        juce::String hostileValue()
        {
            static const char* const values[] = {
                "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e39", "-1e39", "1e309", "-1e309", "3.4028235e38",
                "-3.4028235e38", "1e-45", "-0", "", " ", "  7  ", "0x7fffffff", "2147483647", "2147483648",
                "-2147483648", "-2147483649", "9223372036854775808", "99999999999999999999999", "1e", "--1", "+5",
                "true", "FALSE", "2.9999999999", "-0.5", "1,5", "&#0;", "\t", "12abc", "\xc3\xa9"
            };
            const int n = (int) (sizeof (values) / sizeof (values[0]));
            // The range runs two past the table: which == n and which == n + 1 pick the generated
            // long texts, so n entries give n + 2 equally likely outcomes.
            const int which = pick (0, n + 1);
            if (which == n)
                return juce::String::repeatedString ("9", pick (1, 5000));       // a huge number text
            if (which == n + 1)
                return juce::String::repeatedString ("x&", pick (1, 3000));      // a huge non-number text
            return juce::String::fromUTF8 (values[which]);
        }

        void editAttributes (std::vector<Attribute>& attributes)
        {
            // Precondition: attributes is not empty, which mutate checks before each call.
            const auto i = (size_t) pick (0, (int) attributes.size() - 1);
            switch (pick (0, 3))
            {
                case 0:  attributes[i].value = hostileValue(); break;
                case 1:  attributes.erase (attributes.begin() + (std::ptrdiff_t) i); break;
                case 2:  attributes.push_back (attributes[i]); break;                      // repeated
                default: attributes.push_back ({ attributes[i].name, hostileValue() }); break;
            }
        }

        void editBytes (juce::MemoryBlock& block)
        {
            auto* bytes = static_cast<juce::uint8*> (block.getData());
            const int size = (int) block.getSize();
            // Mostly the XML's own characters, so the reader gets past its first checks.
            auto randomByte = [this]
            {
                static const char ascii[] = "<>\"'=&;#/? xX0123456789.-eE\t\n";
                // sizeof (ascii) - 2 leaves out the string's terminating zero, so the first branch
                // picks only the listed characters.
                return chance (0.7) ? (juce::uint8) ascii[pick (0, (int) sizeof (ascii) - 2)] : (juce::uint8) pick (0, 255);
            };

            switch (size == 0 ? 1 : pick (0, 4))   // an empty block can only grow
            {
                // Overwrites one byte in place; this needs size > 0, which the switch ensures.
                case 0:
                    bytes[pick (0, size - 1)] = randomByte();
                    break;
                case 1:
                {
                    // at may equal size, which appends after the last byte.
                    const int at = pick (0, size);
                    juce::MemoryBlock inserted;
                    for (int k = pick (1, 16); k > 0; --k)
                        inserted.append (&(const juce::uint8&) randomByte(), 1);
                    block.insert (inserted.getData(), inserted.getSize(), (size_t) at);
                    break;
                }
                case 2:
                    // Keeps anywhere from none to all of the bytes, so a block can shrink to
                    // empty, and later edits of that block can then only insert.
                    block.setSize ((size_t) pick (0, size), false);      // truncated
                    break;
                case 3:
                {
                    // Bytes 4 to 7 hold the length that blockAround wrote after the four-byte
                    // magic; a block shorter than eight bytes has no such field to overwrite.
                    if (size < 8)
                        break;
                    // For a block not yet resized, blockAround made size = 4 + 4 + text + 1, so
                    // size - 9 is the true text length, and size - 8 and size - 7 are one and two
                    // too many.
                    const juce::int32 lengths[] = { 0, -1, -100000, std::numeric_limits<juce::int32>::max(),
                                                    std::numeric_limits<juce::int32>::min(), size - 9, size - 8,
                                                    size - 7, size * 2, pick (1, size) };
                    // Stores the value little-endian, the byte order MemoryOutputStream::writeInt
                    // used for the length.
                    const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) lengths[pick (0, 9)]);
                    std::memcpy (bytes + 4, &le, 4);
                    break;
                }
                // Flips one bit within the first four bytes, or within the whole block when it is
                // shorter than four bytes.
                default:
                    bytes[pick (0, juce::jmin (3, size - 1))] ^= (juce::uint8) (1u << pick (0, 7));  // the magic
                    break;
            }
        }

        std::mt19937 random;
    };

    // The attribute list of the good state, in order, is the base that every case starts from.
    std::vector<Attribute> attributesOf (const juce::MemoryBlock& block)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        std::vector<Attribute> attributes;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            attributes.push_back ({ xml->getAttributeName (i), xml->getAttributeValue (i) });
        return attributes;
    }
}

TEST (StateFuzz, MutatedBlocksNeverHangCrashOrBreakTheOutput)
{
    // With the defaults, 3000 cases run from seed 20261214; the seed is cast to the generator's
    // 32-bit type.
    const auto cases = environmentNumber ("HALCYRA_FUZZ_CASES", 3000);
    const auto seed = (std::uint32_t) environmentNumber ("HALCYRA_FUZZ_SEED", 20261214);
    // The trace adds the seed to every failure message; with the case number, this reproduces the
    // failing block.
    SCOPED_TRACE (testing::Message() << "seed " << seed);

    FormantTableGuard guard;
    RenderHarness h (48000.0, 64);
    auto& p = h.p();
    // Non-default settings are turned on before the save, so the base state holds values that the
    // mutations can damage.
    p.isLfoEnv = true;
    p.isLfoVowel = true;
    p.isLfoFormant = true;
    p.lfoEnvDelayTimeMs = 5.0f;
    RenderHarness::set (p.lfoAmountParam, 40.0f);
    RenderHarness::set (p.spreadParam, 60.0f);
    RenderHarness::set (p.airParam, 200.0f);
    juce::MemoryBlock good;
    p.getStateInformation (good);
    const auto base = attributesOf (good);

    Mutator mutator (seed);
    // A separate processor does the read-back, so the round trip does not disturb p.
    Torvin_HalcyraAudioProcessor reader;
    StallWatchdog watchdog (std::chrono::seconds (30), "state fuzz");
    int accepted = 0;

    for (long long c = 0; c < cases; ++c)
    {
        watchdog.beginStep (c);
        const auto block = mutator.mutate (base);
        const bool taken = p.restoreState (block.getData(), (int) block.getSize());
        accepted += taken ? 1 : 0;

        // A short phrase with every controller moving.
        h.noteOn (36 + (int) (c % 60), 1 + (int) (c % 127));
        // Controller 1 moves in steps of 7 modulo 128 and the pitch wheel in steps of 977 across
        // 0..16383, so every controller changes from case to case.
        h.controller (1, (int) (c * 7 % 128));
        h.pressure ((int) (c * 11 % 128));
        h.pitchWheel ((int) (c * 977 % 16384));
        // Every fifth case releases the note started two cases earlier; for example, case 4
        // releases note 36 + 2 = 38.
        if (c % 5 == 4)
            h.noteOff (36 + (int) ((c - 2) % 60));
        // Cleared first, so that only the 128 samples of this case are checked.
        h.left.clear();
        h.right.clear();
        h.render (128);

        for (auto* channel : { &h.left, &h.right })
            for (float x : *channel)
                ASSERT_TRUE (std::isfinite (x)) << "case " << c;

        // Whatever a taken block held, the instance's own state reads back to itself.
        if (taken)
        {
            juce::MemoryBlock saved, again;
            p.getStateInformation (saved);
            reader.setStateInformation (saved.getData(), (int) saved.getSize());
            reader.getStateInformation (again);
            ASSERT_TRUE (sameState (saved, again)) << "case " << c;
        }

        // After cases 49, 99 and so on, the good state is restored, so that later cases start
        // again from the known settings.
        if (c % 50 == 49)
            p.setStateInformation (good.getData(), (int) good.getSize());
    }

    // Enough blocks got past the checks to reach every attribute.
    EXPECT_GT (accepted, cases / 4);
    // Printed so that a run's acceptance rate is visible even when the check passes; with 3000
    // cases, the check needs more than 750.
    std::cout << accepted << " of " << cases << " blocks were taken\n";
}
