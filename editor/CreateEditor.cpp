#include "engine/PluginProcessor.h"

// Until the instrument's own editor exists, the generic parameter view serves.
juce::AudioProcessorEditor* Torvin_HalcyraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
