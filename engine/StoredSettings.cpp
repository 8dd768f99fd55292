/*
 * Builds one table of every stored setting and answers lookups against it. Small helpers wrap a
 * pointer-to-member or a vowel order index into a Place with only that field set. makeSettings
 * lists each row with its attribute, place, restore rule, limits, factory value and init-preset
 * value, and all() builds that list once and hands out the same vector afterwards. The
 * factoryValue overloads search the table for the row whose Place holds the given pointer, and
 * applyFactoryValues walks the rows and stores each member row's factory value into the processor.
 */
#include "StoredSettings.h"

#include "PluginProcessor.h"

namespace StoredSettings
{
namespace
{
    using P = Processor;

    // Each helper starts from a default Place, where every pointer is null and vowelOrderEntry is
    // -1, and sets one field. The table therefore keeps the rule that exactly one field is set,
    // and applyFactoryValues and find rely on that rule.
    Place parameter (juce::AudioParameterFloat* P::* p) { Place w; w.floatParameter = p; return w; }
    Place parameter (juce::AudioParameterBool* P::* p)  { Place w; w.boolParameter = p; return w; }
    Place member (std::atomic<float> P::* m)            { Place w; w.floatMember = m; return w; }
    Place member (std::atomic<int> P::* m)              { Place w; w.intMember = m; return w; }
    Place member (std::atomic<bool> P::* m)             { Place w; w.boolMember = m; return w; }
    Place member (GuardedText P::* m)                   { Place w; w.textMember = m; return w; }
    // The index picks one of the five vowelOrder slots, 0 to 4 in the table. The default of -1 is
    // how applyFactoryValues tells that a row is not a vowel order entry.
    Place vowelOrderEntry (int i)                       { Place w; w.vowelOrderEntry = i; return w; }

    // Rows appear in writing order, and the attribute names and that order are the file format, so
    // reordering or renaming a row changes what saved states mean. The two limit numbers are lower
    // and upper and matter only for clamped and vowelOrder rows; the other rows carry 0, 0.
    // Factory and init values can differ: overallVolumeGain starts a new processor at 750 but the
    // init preset at 950. The optional seventh value is afterRestore, and only pbRange sets one.
    std::vector<Setting> makeSettings()
    {
        using R = Restore;
        // Settings the audio path computes with are restored inside the ranges their controls
        // offer, so no stored value, however wild, can drive the output to infinity.
        return {
            // attribute                 where it lives                                 restore on read   limits  factory   init preset
            { "attackTimeMs",              parameter (&P::attackParam),                   R::snapped,       0, 0,   200.0,    200.0 },
            { "releaseTimeMs",             parameter (&P::releaseParam),                  R::snapped,       0, 0,   1500.0,   1500.0 },
            { "oscVolumeGain",             parameter (&P::oscVolParam),                   R::snapped,       0, 0,   1000.0,   1000.0 },
            { "lowCutHz",                  parameter (&P::lowCutParam),                   R::snapped,       0, 0,   20.0,     20.0 },
            { "highCutHz",                 parameter (&P::highCutParam),                  R::snapped,       0, 0,   20000.0,  20000.0 },
            { "overallVolumeGain",         parameter (&P::overallVolParam),               R::snapped,       0, 0,   750.0,    950.0 },
            { "airVolumeGain",             parameter (&P::airParam),                      R::snapped,       0, 0,   0.0,      0.0 },
            { "vowelPosition",             parameter (&P::vowelPosParam),                 R::unsnapped,     0, 0,   400.0,    400.0 },
            { "formantStretch",            parameter (&P::formantStretchParam),           R::snapped,       0, 0,   1.0,      1.0 },
            { "lfoAmountKnob",             parameter (&P::lfoAmountParam),                R::snapped,       0, 0,   0.0,      0.0 },
            { "lfoRate",                   parameter (&P::lfoRateParam),                  R::snapped,       0, 0,   5.0,      5.0 },
            { "detuneAmount",              parameter (&P::detuneParam),                   R::snapped,       0, 0,   1.0,      1.0 },
            { "tune",                      member (&P::tune),                             R::clamped,      -1, 1,   0.0,      0.0 },
            { "spreadAmount",              parameter (&P::spreadParam),                   R::snapped,       0, 0,   0.0,      0.0 },
            { "unisonVoicesNum",           member (&P::unisonVoicesNum),                  R::clamped,       1, 9,   9,        9 },
            { "glideTimeMs",               parameter (&P::glideParam),                    R::snapped,       0, 0,   0.0,      0.0 },
            { "isGlideLegato",             member (&P::isGlideLegato),                    R::asRead,        0, 0,   false,    false },
            { "velocitySensitivityAmount", member (&P::velocitySensitivityAmount),        R::clamped,       0, 1,   0.0,      0.75 },
            { "mwVowelAmt",                member (&P::mwVowelAmt),                       R::clamped,      -1, 1,   0.0,      0.0 },
            { "mwLfoAmt",                  member (&P::mwLfoAmt),                         R::clamped,      -1, 1,   0.0,      0.0 },
            { "atVowelAmt",                member (&P::atVowelAmt),                       R::clamped,      -1, 1,   0.0,      0.0 },
            { "atLfoAmt",                  member (&P::atLfoAmt),                         R::clamped,      -1, 1,   0.0,      0.0 },
            { "pbRange",                   member (&P::pbRange),                          R::clamped,       0, 12,  2,        0,
              &P::applyPitchBendRange },  // every instance bends by the restored range
            { "pbFormantRange",            member (&P::pbFormantRange),                   R::clamped,       0, 24,  0,        12 },
            { "lastSavedPresetName",       member (&P::lastSavedPresetName),              R::asRead,        0, 0,   "",       "00-Init" },
            { "modSourceSelection",        member (&P::modSourceSelection),               R::truncated,     0, 0,   1,        1 },
            { "MwDestSelection",           member (&P::MwDestSelection),                  R::truncated,     0, 0,   1,        1 },
            { "AtDestSelection",           member (&P::AtDestSelection),                  R::truncated,     0, 0,   1,        1 },
            { "velDestSelection",          member (&P::velDestSelection),                 R::truncated,     0, 0,   1,        1 },
            { "PbDestSelection",           member (&P::PbDestSelection),                  R::truncated,     0, 0,   1,        2 },
            { "lfoPhase",                  member (&P::lfoPhase),                         R::wrappedPhase,  0, 0,   0.0,      0.0 },
            { "lfoEnvDelayTimeMs",         member (&P::lfoEnvDelayTimeMs),                R::asRead,        0, 0,   400.0,    400.0 },
            { "lfoEnvAttackTimeMs",        member (&P::lfoEnvAttackTimeMs),               R::asRead,        0, 0,   200.0,    200.0 },
            { "lfoEnvReleaseTimeMs",       member (&P::lfoEnvReleaseTimeMs),              R::asRead,        0, 0,   1000.0,   1000.0 },
            { "isLfoKbReset",              parameter (&P::lfoKbResetParam),               R::asRead,        0, 0,   false,    false },
            { "isLfoEnv",                  member (&P::isLfoEnv),                         R::asRead,        0, 0,   false,    false },
            { "isLfoPitch",                member (&P::isLfoPitch),                       R::asRead,        0, 0,   true,     true },
            { "isLfoVowel",                member (&P::isLfoVowel),                       R::asRead,        0, 0,   false,    false },
            { "isLfoFormant",              member (&P::isLfoFormant),                     R::asRead,        0, 0,   false,    false },
            { "formantAmountMultiplier",   member (&P::formantAmountMultiplier),          R::clamped,       1, 4,   2,        2 },
            { "vowelAmountMultuplier",     member (&P::vowelAmountMultuplier),            R::clamped,       1, 4,   2,        2 },
            { "voiceType",                 member (&P::voiceType),                        R::clamped,       0, 4,   1,        1 },
            { "vowelOrder0",               vowelOrderEntry (0),                           R::vowelOrder,    0, 4,   0,        0 },
            { "vowelOrder1",               vowelOrderEntry (1),                           R::vowelOrder,    0, 4,   1,        1 },
            { "vowelOrder2",               vowelOrderEntry (2),                           R::vowelOrder,    0, 4,   2,        2 },
            { "vowelOrder3",               vowelOrderEntry (3),                           R::vowelOrder,    0, 4,   3,        3 },
            { "vowelOrder4",               vowelOrderEntry (4),                           R::vowelOrder,    0, 4,   4,        4 },
        };
    }

    // Scans in table order and returns the first row whose Place satisfies the predicate. The
    // callers compare a single pointer-to-member field against a non-null argument, and rows of
    // other kinds hold null in that field, so they never match.
    template <typename Matches>
    const Setting& find (Matches matches)
    {
        for (const auto& s : all())
            if (matches (s.place))
                return s;

        // With no match, debug builds stop here and release builds fall back to the first row,
        // attackTimeMs. The caller then gets that row's factory value, 200.
        jassertfalse; // every stored setting is in the table
        return all().front();
    }
}

const std::vector<Setting>& all()
{
    // This function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe. The vector then lives for the rest of the program, so the references that find
    // returns stay valid.
    static const std::vector<Setting> settings = makeSettings();
    return settings;
}

float factoryValue (juce::AudioParameterFloat* Processor::* parameter)
{
    // The factory var is read as a double and then narrowed to float. The attackTimeMs row holds
    // 200.0 and comes back as 200.0f.
    return (float) (double) find ([=] (const Place& w) { return w.floatParameter == parameter; }).factory;
}

bool factoryValue (juce::AudioParameterBool* Processor::* parameter)
{
    // In this table only isLfoKbReset is a bool parameter, so this returns its factory value,
    // false.
    return (bool) find ([=] (const Place& w) { return w.boolParameter == parameter; }).factory;
}

float factoryValue (std::atomic<float> Processor::* member)
{
    // Looks up by the atomic member pointer rather than the attribute name, so a caller cannot
    // pass a name that is misspelt.
    return (float) (double) find ([=] (const Place& w) { return w.floatMember == member; }).factory;
}

// The Place fields are tested in a fixed order, and the value is stored through the first one that
// is set. Parameter rows set none of these fields and fall through untouched, because their
// parameters take factory values when they are created. The text row stores the var's string, so
// lastSavedPresetName becomes empty. Vowel order entry i receives i, so the factory order is 0, 1,
// 2, 3, 4.
void applyFactoryValues (Processor& p)
{
    for (const auto& s : all())
    {
        const auto& w = s.place;
        if (w.floatMember != nullptr)        (p.*w.floatMember).store ((float) (double) s.factory);
        else if (w.intMember != nullptr)     (p.*w.intMember).store ((int) s.factory);
        else if (w.boolMember != nullptr)    (p.*w.boolMember).store ((bool) s.factory);
        else if (w.textMember != nullptr)    (p.*w.textMember).set (s.factory.toString());
        else if (w.vowelOrderEntry >= 0)     p.vowelOrder[(size_t) w.vowelOrderEntry].store ((int) s.factory);
    }
}
}
