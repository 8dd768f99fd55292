#pragma once

#include <juce_core/juce_core.h>

#include "ScopedHome.h"

/** Runs the built programs (the headless host tool on the built bundle, as a DAW would load
    it), each in a home folder of its own. */
struct HostTool
{
    static juce::String bundlePath() { return juce::File (HALCYRA_VST3_PATH).getFullPathName(); }

    /** Runs `halcyra_host <command> <bundle> args...`; returns its output, its exit code in
        exitCode and, when asked, what it left in its home in leftInHome (see runProgram). */
    static juce::String run (const juce::String& command, const juce::StringArray& args, int& exitCode,
                             juce::StringArray* leftInHome = nullptr)
    {
        juce::StringArray cmd { HALCYRA_HOST_PATH, command, bundlePath() };
        cmd.addArray (args);
        return runProgram (cmd, exitCode, leftInHome);
    }

    /** Runs a program with its arguments; returns its output, and its exit code in exitCode.
        When asked, leftInHome gets the paths (relative, sorted) of everything the program
        left in its home, which goes when it ends. */
    static juce::String runProgram (const juce::StringArray& cmd, int& exitCode, juce::StringArray* leftInHome = nullptr)
    {
        // The child inherits the environment: its home is this one.
        const ScopedHome home;
        juce::ChildProcess process;
        if (! process.start (cmd, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            exitCode = -1;
            return {};
        }
        auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        exitCode = (int) process.getExitCode();
        if (leftInHome != nullptr)
            *leftInHome = home.written();
        return output;
    }
};
