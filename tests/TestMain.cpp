#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "X11WindowProbe.h"

// JUCE needs its message manager and GUI subsystems alive for the whole run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInit;
    X11WindowProbe::ignoreXErrorsLikeAHost();
    return RUN_ALL_TESTS();
}
