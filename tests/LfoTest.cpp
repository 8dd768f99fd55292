#include "engine/Lfo.h"
#include "engine/LfoEnvelope.h"
#include "engine/LfoSineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    float expectedEntry (int i)
    {
        return std::sin (((float) i * 0.00048828125f) * 6.2831855f);
    }

    float entry (int i)
    {
        return lfoSineTable[i].load();
    }

    // Reference: the linear interpolation of the table at phase p.
    float interpolated (float p)
    {
        const int i = (int) p;
        const float a = entry (i);
        const float b = entry ((i + 1) % lfoSineTableSize);
        return (b - a) * (p - (float) i) + a;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

//==============================================================================
TEST (LfoSineTable, FillWritesOneSinglePrecisionCycle)
{
    fillLfoSineTable();

    for (int i = 0; i < lfoSineTableSize; ++i)
        ASSERT_TRUE (sameBits (entry (i), expectedEntry (i))) << "entry " << i;

    EXPECT_EQ (entry (0), 0.0f);
    EXPECT_NEAR (entry (512), 1.0f, 1.0e-7f);
    EXPECT_NEAR (entry (1536), -1.0f, 1.0e-7f);
}

TEST (LfoSineTable, ConcurrentFillsNeverExposeOtherValues)
{
    fillLfoSineTable();

    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;

    for (int w = 0; w < 3; ++w)
        writers.emplace_back ([&stop]
        {
            while (! stop.load())
                fillLfoSineTable();
        });

    int mismatches = 0;

    for (int pass = 0; pass < 200; ++pass)
        for (int i = 0; i < lfoSineTableSize; ++i)
            if (! sameBits (entry (i), expectedEntry (i)))
                ++mismatches;

    stop = true;
    for (auto& t : writers)
        t.join();

    EXPECT_EQ (mismatches, 0);
}

//==============================================================================
TEST (Lfo, FreshLfoMatchesItsDefaults)
{
    Lfo lfo;
    EXPECT_EQ (lfo.sampleRate, 44100.0);
    EXPECT_EQ (lfo.rateHz, 5.0f);
    EXPECT_EQ (lfo.phase, 0.0f);
    EXPECT_EQ (lfo.increment, 0.0f);
    EXPECT_EQ (lfo.getValue(), 0.0f);
}

TEST (Lfo, TickReturnsTheValueAtThePhaseBeforeAdvancing)
{
    fillLfoSineTable();

    // The last case interpolates between entry 2047 and entry 0.
    for (const float p : { 0.0f, 1000.25f, 511.5f, 2047.5f, 2047.999f })
    {
        Lfo lfo;
        lfo.setSampleRate (44100.0);
        lfo.setRate (7.0f);
        lfo.setPhase (p);

        const float out = lfo.tick();
        EXPECT_TRUE (sameBits (out, interpolated (p))) << "phase " << p;
        EXPECT_EQ (lfo.getValue(), out);

        float next = p + lfo.increment;
        if (next >= 2048.0f)
            next -= 2048.0f;
        EXPECT_EQ (lfo.phase, next) << "phase " << p;
    }

    // Between 2047 and 2048 the value lies between sin of entry 2047 and 0.
    Lfo lfo;
    lfo.setPhase (2047.5f);
    EXPECT_NEAR (lfo.tick(), 0.5f * entry (2047), 1.0e-7f);
}

TEST (Lfo, IncrementFollowsRateAndEightTimesTheGivenRate)
{
    struct Case { double givenRate; float hz; float expectedIncrement; };

    const Case cases[] = {
        { 44100.0 / 8.0, 100.0f, (float) (100.0 * 2048.0 / 44100.0) }, // instrument LFO at the host rate: about 4.64
        { 44100.0,         5.0f, (float) (5.0 * 2048.0 / 352800.0) },  // voice LFO at 8 x host rate
        { 48000.0,         0.1f, (float) (0.1f * 2048.0 / 384000.0) },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setRate (c.hz);
        lfo.setSampleRate (c.givenRate);
        EXPECT_EQ (lfo.sampleRate, c.givenRate * 8.0);
        EXPECT_EQ (lfo.increment, c.expectedIncrement) << c.hz << " Hz";
    }

    // The fastest rate wraps with one subtraction of 2048.
    Lfo lfo;
    lfo.setSampleRate (44100.0 / 8.0);
    lfo.setRate (100.0f);
    EXPECT_NEAR (lfo.increment, 4.6440f, 1.0e-3f);
    lfo.setPhase (2046.0f);
    lfo.tick();
    EXPECT_EQ (lfo.phase, (2046.0f + lfo.increment) - 2048.0f);
}

TEST (Lfo, OutputIsASineOfTheSetRate)
{
    fillLfoSineTable();

    // Given 1 kHz, the LFO ticks at 8 kHz: 10 Hz is 800 ticks per period.
    Lfo lfo;
    lfo.setSampleRate (1000.0);
    lfo.setRate (10.0f);

    double maxError = 0.0;
    for (int k = 0; k < 1600; ++k)
    {
        const double expected = std::sin (2.0 * 3.141592653589793 * k / 800.0);
        maxError = std::max (maxError, std::abs (lfo.tick() - expected));
    }

    // Interpolation alone is good to about 1e-6; the float phase accumulates the rest.
    EXPECT_LT (maxError, 1.0e-3);
}

TEST (Lfo, PhaseOutsideTheTableIsWrappedIntoIt)
{
    fillLfoSineTable();

    struct Case { float given; float expected; };
    const Case cases[] = {
        { 2048.0f, 0.0f },
        { 5000.0f, 904.0f },
        { -1.0f, 2047.0f },
        { -4096.5f, 2047.5f },
        { std::nanf (""), 0.0f },
        { INFINITY, 0.0f },
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setPhase (c.given);
        EXPECT_EQ (lfo.phase, c.expected) << "given " << c.given;
        EXPECT_TRUE (std::isfinite (lfo.tick()));
    }

    // A runaway increment (no sane rate gives one) still keeps the phase in the table.
    Lfo lfo;
    lfo.increment = 1.0e6f;
    for (int i = 0; i < 10; ++i)
    {
        lfo.tick();
        ASSERT_GE (lfo.phase, 0.0f);
        ASSERT_LT (lfo.phase, 2048.0f);
    }
}

//==============================================================================
namespace
{
    // The processor's three envelope times, ticked at 44100 Hz like the instrument-wide envelope.
    struct LfoEnvelopeFixture : ::testing::Test
    {
        std::atomic<float> delayMs { 400.0f }, attackMs { 200.0f }, releaseMs { 1000.0f };
        LfoEnvelope env { &delayMs, &attackMs, &releaseMs };

        void SetUp() override { env.setSampleRate (44100.0 / 8.0); }

        // Ticks until the stage leaves `from`; returns the number of ticks taken.
        int ticksUntilStageLeaves (int from, int limit = 1000000)
        {
            for (int n = 1; n <= limit; ++n)
            {
                env.tick();
                if (env.stage != from)
                    return n;
            }
            return -1;
        }
    };
}

TEST_F (LfoEnvelopeFixture, ConstructsOffAtLevelZero)
{
    LfoEnvelope fresh { &delayMs, &attackMs, &releaseMs };
    EXPECT_EQ (fresh.stage, LfoEnvelope::off);
    EXPECT_EQ (fresh.level, 0.0f);
    EXPECT_EQ (fresh.counter, 0);
    EXPECT_EQ (fresh.sampleRate, 44100.0);
    EXPECT_EQ (fresh.tick(), 0.0f);
    EXPECT_EQ (env.sampleRate, 44100.0);
}

TEST_F (LfoEnvelopeFixture, DelayHoldsZeroThenAttackRampsToSustain)
{
    env.level = 0.7f;
    env.stage = LfoEnvelope::sustain;
    env.restartFromZero();
    EXPECT_EQ (env.stage, LfoEnvelope::delay);
    EXPECT_EQ (env.level, 0.0f);

    // 400 ms at 44100 Hz: 17640 ticks; the 17640th switches to attack and still returns 0.
    for (int n = 1; n < 17640; ++n)
        ASSERT_EQ (env.tick(), 0.0f) << n;
    EXPECT_EQ (env.stage, LfoEnvelope::delay);
    EXPECT_EQ (env.tick(), 0.0f);
    EXPECT_EQ (env.stage, LfoEnvelope::attack);

    const float step = (float) (1000.0 / (200.0 * 44100.0));
    EXPECT_EQ (env.tick(), step);

    // 200 ms from 0: about 8820 ticks.
    const int attackTicks = 1 + ticksUntilStageLeaves (LfoEnvelope::attack);
    EXPECT_NEAR (attackTicks, 8820, 2);
    EXPECT_EQ (env.stage, LfoEnvelope::sustain);
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_EQ (env.tick(), 1.0f);
}

TEST_F (LfoEnvelopeFixture, RestartWithZeroTimesSkipsStages)
{
    struct Case { float delay; float attack; int stageAfterRestart; float levelAfterRestart; };
    const Case cases[] = {
        { 0.0f,   0.0f,   LfoEnvelope::sustain, 1.0f },
        { -5.0f,  -5.0f,  LfoEnvelope::sustain, 1.0f },
        { 0.0f,   100.0f, LfoEnvelope::attack,  0.0f },
        { 10.0f,  0.0f,   LfoEnvelope::delay,   0.0f },
    };

    for (const auto& c : cases)
    {
        delayMs = c.delay;
        attackMs = c.attack;
        env.level = 0.4f;
        env.restartFromZero();
        EXPECT_EQ (env.stage, c.stageAfterRestart) << c.delay << " / " << c.attack;
        EXPECT_EQ (env.level, c.levelAfterRestart);
    }

    // Delay without attack: the tick that ends the delay jumps to 1.
    delayMs = 10.0f;
    attackMs = 0.0f;
    env.restartFromZero();
    EXPECT_EQ (ticksUntilStageLeaves (LfoEnvelope::delay), 441);
    EXPECT_EQ (env.stage, LfoEnvelope::sustain);
    EXPECT_EQ (env.level, 1.0f);

    // Zero delay and attack: level 1 at once, and the first tick returns 1.
    delayMs = 0.0f;
    env.restartFromZero();
    EXPECT_EQ (env.tick(), 1.0f);

    // The bare rule keeps the level; only the system restart starts from 0.
    delayMs = 400.0f;
    env.level = 0.6f;
    env.counter = 99;
    env.restart();
    EXPECT_EQ (env.stage, LfoEnvelope::delay);
    EXPECT_EQ (env.level, 0.6f);
    EXPECT_EQ (env.counter, 0);
}

TEST_F (LfoEnvelopeFixture, ReleaseFallsAtTheFullScaleSlope)
{
    env.level = 0.5f;
    env.stage = LfoEnvelope::sustain;
    env.startRelease();
    EXPECT_EQ (env.stage, LfoEnvelope::release);

    // Half the level at 1000 ms per full scale: about half a second.
    const int ticks = ticksUntilStageLeaves (LfoEnvelope::release);
    EXPECT_NEAR (ticks, 22050, 3);
    EXPECT_EQ (env.stage, LfoEnvelope::off);
    EXPECT_EQ (env.level, 0.0f);

    // Releasing from off or delay enters release at the current level; the next tick ends it.
    env.restartFromZero();
    env.startRelease();
    EXPECT_EQ (env.stage, LfoEnvelope::release);
    EXPECT_EQ (env.tick(), 0.0f);
    EXPECT_EQ (env.stage, LfoEnvelope::off);
}

TEST_F (LfoEnvelopeFixture, ZeroReleaseTimeTurnsOffAtOnceFromAnyStage)
{
    releaseMs = 0.0f;

    for (const int stage : { (int) LfoEnvelope::delay, (int) LfoEnvelope::attack,
                             (int) LfoEnvelope::sustain, (int) LfoEnvelope::release })
    {
        env.stage = stage;
        env.level = 0.8f;
        env.startRelease();
        EXPECT_EQ (env.stage, LfoEnvelope::off) << stage;
        EXPECT_EQ (env.level, 0.0f) << stage;
    }

    // Reaching release by other means, a zero time ends it at the next tick.
    env.stage = LfoEnvelope::release;
    env.level = 0.8f;
    EXPECT_EQ (env.tick(), 0.0f);
    EXPECT_EQ (env.stage, LfoEnvelope::off);
}

TEST_F (LfoEnvelopeFixture, TimesAreReadAtEveryTick)
{
    delayMs = 0.0f;
    attackMs = 1000.0f;
    env.restartFromZero();

    for (int n = 0; n < 100; ++n)
        env.tick();
    EXPECT_GT (env.level, 0.0f);
    EXPECT_LT (env.level, 0.01f);

    // A shorter attack steepens the ramp from the next tick on.
    attackMs = 0.0f;
    EXPECT_EQ (env.tick(), 1.0f);
    EXPECT_EQ (env.stage, LfoEnvelope::sustain);

    // A delay shortened below the ticks already spent ends at the next tick.
    delayMs = 1000.0f;
    attackMs = 100.0f;
    env.restartFromZero();
    for (int n = 0; n < 1000; ++n)
        env.tick();
    delayMs = 1.0f;
    env.tick();
    EXPECT_EQ (env.stage, LfoEnvelope::attack);
}

TEST_F (LfoEnvelopeFixture, BeginAttackAndStop)
{
    env.level = 0.3f;
    env.beginAttack();
    EXPECT_EQ (env.stage, LfoEnvelope::attack);
    EXPECT_EQ (env.level, 0.3f);

    attackMs = 0.0f;
    env.beginAttack();
    EXPECT_EQ (env.stage, LfoEnvelope::sustain);
    EXPECT_EQ (env.level, 1.0f);

    env.stop();
    EXPECT_EQ (env.stage, LfoEnvelope::off);
    EXPECT_EQ (env.level, 0.0f);
}
