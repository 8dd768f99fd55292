#include "MessagePump.h"
#include "ScopedHome.h"

#include <gtest/gtest.h>

// As JUCE leaves gsettings: a program started in the home, left running by a program that
// ends at once, writes into the home's runtime folder as dconf does, folders and all, after
// the scope has ended.
TEST (ScopedHome, GoesWholeThoughAProgramStartedInItWritesThereLater)
{
    const auto done = juce::File::createTempFile ("written");
    juce::File folder;

    {
        const ScopedHome home;
        folder = home.folder;
        const juce::String late = "sleep 1; mkdir -p \"$XDG_RUNTIME_DIR/dconf\" && : > \"$XDG_RUNTIME_DIR/dconf/user\"; : > '"
                                  + done.getFullPathName() + "'";
        juce::ChildProcess starter;
        ASSERT_TRUE (starter.start (juce::StringArray { "/bin/sh", "-c", "(" + late + ") >/dev/null 2>&1 &" }, 0));
        ASSERT_TRUE (starter.waitForProcessToFinish (10000));
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return done.existsAsFile(); }, 20000)) << "the late program never ran";
    EXPECT_FALSE (folder.exists()) << folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size()
                                   << " files and folders left in " << folder.getFullPathName();
    folder.deleteRecursively();
    done.deleteFile();
}
