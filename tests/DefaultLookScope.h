#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** Makes PluginFontLookAndFeel the default look while it lives, as an open editor does,
    so that every font is drawn and measured in the embedded faces. */
struct DefaultLookScope
{
    DefaultLookScope()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~DefaultLookScope()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    PluginFontLookAndFeel look;
};
