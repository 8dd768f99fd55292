// halcyra_initstate: writes the init preset. The stored settings' init values and the factory
// formant table go into a fresh processor through its state reader, and the file is whatever
// its state writer then gives back, so the preset always has the writer's own layout and
// number texts.

#include "engine/PluginProcessor.h"
#include "engine/StoredSettings.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: halcyra_initstate <output file>\n";
        return 2;
    }

    juce::XmlElement settings ("TorvinHalcyraState");

    for (const auto& s : StoredSettings::all())
        settings.setAttribute (s.attribute, s.init.toString());

    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        settings.setAttribute (formantAttributeName (i), (double) factoryFormantsTable[i]);

    juce::MemoryBlock settingsBlock, initBlock;
    juce::AudioProcessor::copyXmlToBinary (settings, settingsBlock);

    Torvin_HalcyraAudioProcessor processor;
    if (! processor.restoreState (settingsBlock.getData(), (int) settingsBlock.getSize()))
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
