/*
 * Builds the plugin's editor for the host, bound to this processor.
 */
#include "editor/PluginEditor.h"

juce::AudioProcessorEditor* Torvin_HalcyraAudioProcessor::createEditor()
{
    return new Torvin_HalcyraAudioProcessorEditor (*this);
}
