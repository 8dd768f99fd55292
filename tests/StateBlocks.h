#pragma once

#include "engine/PluginProcessor.h"

#include <utility>
#include <vector>

/** State blocks made by hand for the state tests. */
namespace StateBlocks
{
    /** A block of one element with these attributes, as JUCE writes it. */
    inline juce::MemoryBlock blockWith (const std::vector<std::pair<juce::String, juce::String>>& attributes,
                                        const char* tag = "TorvinHalcyraState")
    {
        juce::XmlElement xml (tag);
        for (auto& [name, value] : attributes)
            xml.setAttribute (name, value);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    /** Any bytes as the text of a block: magic, length, the bytes, a zero byte. */
    inline juce::MemoryBlock blockAround (const void* text, size_t numBytes)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) numBytes);
        out.write (text, numBytes);
        out.writeByte (0);
        return block;
    }

    inline void restore (Torvin_HalcyraAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
}
