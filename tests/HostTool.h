#pragma once

#include <juce_core/juce_core.h>

#include "ScopedHome.h"

/** Runs the built programs (the headless host tool on the built bundle, as a DAW would load
    it), each in a home folder of its own. */
struct HostTool
{
    static juce::String bundlePath() { return juce::File (HALCYRA_VST3_PATH).getFullPathName(); }

    /** Runs `halcyra_host <command> <bundle> args...`; returns its output, and its exit code in exitCode. */
    static juce::String run (const juce::String& command, const juce::StringArray& args, int& exitCode)
    {
        juce::StringArray cmd { HALCYRA_HOST_PATH, command, bundlePath() };
        cmd.addArray (args);
        return runProgram (cmd, exitCode);
    }

    /** Runs a program with its arguments; returns its output, and its exit code in exitCode. */
    static juce::String runProgram (const juce::StringArray& cmd, int& exitCode)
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
        return output;
    }
};
