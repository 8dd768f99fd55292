#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "GuardedText.h"

#include <atomic>
#include <vector>

class Torvin_HalcyraAudioProcessor;

/** Every setting the saved state carries besides the formant table, declared once, in the
    order the state writes them: the attribute names and their order are the file format. */
namespace StoredSettings
{
    using Processor = Torvin_HalcyraAudioProcessor;

    /** Where a setting lives in the processor: exactly one of these is set. */
    struct Place
    {
        juce::AudioParameterFloat* Processor::* floatParameter = nullptr;
        juce::AudioParameterBool* Processor::* boolParameter = nullptr;
        std::atomic<float> Processor::* floatMember = nullptr;
        std::atomic<int> Processor::* intMember = nullptr;
        std::atomic<bool> Processor::* boolMember = nullptr;
        GuardedText Processor::* textMember = nullptr;
        int vowelOrderEntry = -1;
    };

    /** How a stored value comes back. */
    enum class Restore
    {
        snapped,        // a float parameter: snapped to its step and clamped into its range by the parameter
        unsnapped,      // a float parameter: its proportion of the range, not snapped
        clamped,        // a number member: kept within [lower, upper]
        truncated,      // an int member: read as float, truncated toward zero
        wrappedPhase,   // a phase in sine-table units: wrapped into 0 to below 2048
        asRead,         // a float, bool or text member, or the bool parameter: as read
        vowelOrder      // an entry of the vowel order, kept within [lower, upper]; the five come back
                        // together, only when the first is stored, and an absent one reads as 0
    };

    struct Setting
    {
        const char* attribute;
        Place place;
        Restore restore;
        double lower, upper;                 // for clamped and vowelOrder only
        juce::var factory;                   // the value a new processor starts with
        juce::var init;                      // the value in the init preset
        void (Processor::* afterRestore)() = nullptr;
    };

    /** The settings in writing order. */
    const std::vector<Setting>& all();

    /** Factory values, in the settings' own units. */
    float factoryValue (juce::AudioParameterFloat* Processor::* parameter);
    bool factoryValue (juce::AudioParameterBool* Processor::* parameter);
    float factoryValue (std::atomic<float> Processor::* member);

    /** Puts every member setting at its factory value (parameters take theirs when created). */
    void applyFactoryValues (Processor& processor);
}
