#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "ScopedHome.h"
#include "X11WindowProbe.h"

// JUCE needs its message manager and GUI subsystems alive for the whole run. The run has a
// home folder of its own, made before JUCE starts: JUCE asks gsettings for the desktop's
// theme (which writes a dconf cache), and an editor makes the presets folder.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const ScopedHome home;
    const juce::ScopedJuceInitialiser_GUI juceInit;
    X11WindowProbe::ignoreXErrorsLikeAHost();
    return RUN_ALL_TESTS();
}
