// halcyra_initstate: writes the init preset. The settings below go into a fresh processor
// through its state reader, and the file is whatever its state writer then gives back,
// so the preset always has the writer's own layout and number texts.

#include "engine/PluginProcessor.h"

#include <iostream>

namespace
{
    struct Setting
    {
        const char* attribute;
        juce::var value;
    };

    const Setting initSettings[] = {
        { "attackTimeMs", 200.0 },          { "releaseTimeMs", 1500.0 },
        { "oscVolumeGain", 1000.0 },        { "lowCutHz", 20.0 },
        { "highCutHz", 20000.0 },           { "overallVolumeGain", 950.0 },
        { "airVolumeGain", 0.0 },           { "vowelPosition", 400.0 },
        { "formantStretch", 1.0 },          { "lfoAmountKnob", 0.0 },
        { "lfoRate", 5.0 },                 { "detuneAmount", 1.0 },
        { "tune", 0.0 },                    { "spreadAmount", 0.0 },
        { "unisonVoicesNum", 9 },           { "glideTimeMs", 0.0 },
        { "isGlideLegato", false },         { "velocitySensitivityAmount", 0.75 },
        { "mwVowelAmt", 0.0 },              { "mwLfoAmt", 0.0 },
        { "atVowelAmt", 0.0 },              { "atLfoAmt", 0.0 },
        { "pbRange", 0 },                   { "pbFormantRange", 12 },
        { "lastSavedPresetName", "00-Init" }, { "modSourceSelection", 1 },
        { "MwDestSelection", 1 },           { "AtDestSelection", 1 },
        { "velDestSelection", 1 },          { "PbDestSelection", 2 },
        { "lfoPhase", 0.0 },                { "lfoEnvDelayTimeMs", 400.0 },
        { "lfoEnvAttackTimeMs", 200.0 },    { "lfoEnvReleaseTimeMs", 1000.0 },
        { "isLfoKbReset", false },          { "isLfoEnv", false },
        { "isLfoPitch", true },             { "isLfoVowel", false },
        { "isLfoFormant", false },          { "formantAmountMultiplier", 2 },
        { "vowelAmountMultuplier", 2 },     { "voiceType", 1 },
        { "vowelOrder0", 0 },               { "vowelOrder1", 1 },
        { "vowelOrder2", 2 },               { "vowelOrder3", 3 },
        { "vowelOrder4", 4 },
    };
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: halcyra_initstate <output file>\n";
        return 2;
    }

    juce::XmlElement settings ("TorvinHalcyraState");

    for (const auto& s : initSettings)
        settings.setAttribute (s.attribute, s.value.toString());

    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        settings.setAttribute (formantAttributeName (i), (double) factoryFormantsTable[i]);

    juce::MemoryBlock settingsBlock, initBlock;
    juce::AudioProcessor::copyXmlToBinary (settings, settingsBlock);

    Torvin_HalcyraAudioProcessor processor;
    processor.setStateInformation (settingsBlock.getData(), (int) settingsBlock.getSize());

    if (! processor.stateLoaded)
    {
        std::cerr << "the processor refused the init settings\n";
        return 1;
    }

    processor.getStateInformation (initBlock);

    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));

    if (! out.replaceWithData (initBlock.getData(), initBlock.getSize()))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << initBlock.getSize() << " bytes to " << out.getFullPathName() << "\n";
    return 0;
}
