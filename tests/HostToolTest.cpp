#include <gtest/gtest.h>

#include "HostTool.h"
#include "ReadableFailures.h"

// The checks that a program run by the tests leaves nothing behind look at the home that
// program was given: a child that writes into its home is seen, and the home of whoever
// runs the tests is never the child's.
TEST (HostTool, ReportsWhatAProgramLeavesInTheHomeItWasGiven)
{
    const struct { const char* script; juce::StringArray left; } cases[] = {
        { "true", {} },
        { "touch \"$HOME/LEAKED-INTO-HOME\"", { "LEAKED-INTO-HOME" } },
        { "mkdir -p \"$XDG_CONFIG_HOME/Drovik\" && echo 1 > \"$XDG_CONFIG_HOME/Drovik/x.txt\"",
          { ".config", ".config/Drovik", ".config/Drovik/x.txt" } },
        { "mkdir \"$XDG_RUNTIME_DIR/dconf\" && touch \"$XDG_RUNTIME_DIR/dconf/user\"", {} },   // the session's, not the home's
    };

    const auto runnersHome = juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    ASSERT_TRUE (runnersHome.isDirectory());
    const auto inRunnersHome = [&runnersHome]
    {
        juce::StringArray paths;
        for (const auto& f : runnersHome.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            paths.add (f.getRelativePathFrom (runnersHome));
        return paths.joinIntoString (" ");
    };
    const auto runnersFiles = inRunnersHome();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        int exitCode = -1;
        juce::StringArray left { "not reported" };
        const auto output = HostTool::runProgram ({ "sh", "-c", juce::String (c.script) + " && printf %s \"$HOME\"" }, exitCode, &left);
        ASSERT_EQ (exitCode, 0) << output;
        EXPECT_EQ (left.joinIntoString (" "), c.left.joinIntoString (" "));

        const juce::File childsHome (output);
        EXPECT_NE (childsHome, runnersHome);
        EXPECT_FALSE (childsHome.exists());
        EXPECT_EQ (inRunnersHome(), runnersFiles);
    }
}
