#include "PluginProcessor.h"

void Torvin_HalcyraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    resetHandover.audioStarting();

    currentSampleRate = (float) sampleRate;
    oversampler->initProcessing ((size_t) juce::jmax (1, maximumExpectedSamplesPerBlock));

    applyResetRequests (resetHandover.takePending());
}

void Torvin_HalcyraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (const auto requests = resetHandover.takePending())
        applyResetRequests (requests);

    buffer.clear();
}
