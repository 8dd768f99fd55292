#pragma once

#include <juce_core/juce_core.h>

/** A text that one thread may write while another reads it (never the audio thread): get()
    returns a copy taken under the lock, so no reader ever holds a string a writer frees. */
class GuardedText
{
public:
    juce::String get() const
    {
        const juce::ScopedLock sl (lock);
        return text;
    }

    void set (const juce::String& newText)
    {
        const juce::ScopedLock sl (lock);
        text = newText;
    }

private:
    juce::CriticalSection lock;
    juce::String text;
};
