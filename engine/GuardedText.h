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

    /** Runs fn with the text under the lock, for a change that must go together with another. */
    template <typename Fn>
    auto withLock (Fn&& fn)
    {
        const juce::ScopedLock sl (lock);
        return fn (text);
    }

private:
    juce::CriticalSection lock;
    juce::String text;
};
