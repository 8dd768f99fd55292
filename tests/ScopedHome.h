#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <vector>

/** A fresh, empty home folder for one test, through the real file system: HOME and the
    XDG folders point into it (JUCE and the desktop libraries read both), so neither this
    process nor a program it starts writes into the home of whoever runs the tests. The
    old values come back when the scope ends, and the folder goes once every program started
    meanwhile has ended, even one whose own starter ended before it. Linux only. */
struct ScopedHome
{
    /** With exists false, HOME names a folder that is not there (a home that cannot be used). */
    explicit ScopedHome (bool exists = true)
    {
        // A program's own children that outlive it come to us, not to init, so that we can
        // wait for them before the folder goes (see the destructor).
        ::prctl (PR_SET_CHILD_SUBREAPER, 1);

        for (auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" })
        {
            const char* old = std::getenv (name);
            saved.push_back ({ name, old != nullptr, old != nullptr ? juce::String (old) : juce::String() });
        }

        if (exists)
        {
            folder.createDirectory();
            // GLib refuses a runtime folder that others may read.
            runtime().createDirectory();
            ::chmod (runtime().getFullPathName().toRawUTF8(), 0700);
        }

        set (folder.getFullPathName());
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CACHE_HOME", folder.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_STATE_HOME", folder.getChildFile (".local/state").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", runtime().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        for (const auto& v : saved)
        {
            if (v.wasSet)
                ::setenv (v.name, v.value.toRawUTF8(), 1);
            else
                ::unsetenv (v.name);
        }

        // A program started meanwhile may still be using the home: JUCE leaves gsettings running
        // after 200 ms, and dconf makes $XDG_RUNTIME_DIR/dconf/user, folders and all, whenever
        // gsettings gets to it. So the folder goes once they have ended.
        for (int waited = 0; waited < 10000 && hasChildrenSince (childrenBefore); waited += 10)
            juce::Thread::sleep (10);

        folder.deleteRecursively();
    }

    /** Points HOME alone somewhere else, e.g. at a home that cannot be used. */
    static void set (const juce::String& value) { ::setenv ("HOME", value.toRawUTF8(), 1); }

    /** The paths, relative to the folder and sorted, of everything in it but the runtime
        folder, where the desktop libraries keep files of the session (dconf's, for one). */
    juce::StringArray written() const
    {
        juce::StringArray paths;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            if (f != runtime() && ! f.isAChildOf (runtime()))
                paths.add (f.getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }

    juce::File presets() const { return folder.getChildFile (".config/Drovik/Halcyra/Presets"); }
    juce::File listFile() const { return folder.getChildFile (".config/Drovik/Halcyra/ProtectedPresets.txt"); }
    juce::File runtime() const { return folder.getChildFile (".runtime"); }

    // Unique across the test processes that ctest runs side by side: a folder another test
    // creates under the same name would make "no home" a home.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halcyra-home-" + juce::Uuid().toString());

private:
    /** The processes still running that this process started, or took over as their subreaper. */
    static std::vector<int> runningChildren()
    {
        std::vector<int> pids;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            std::ifstream children (task.getChildFile ("children").getFullPathName().toStdString());

            for (int pid = 0; children >> pid;)
            {
                std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
                std::string line;
                std::getline (stat, line);
                const auto state = line.rfind (") ");

                // An ended child the process never waited for stays a zombie; it uses nothing.
                if (state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z' && line[state + 2] != 'X')
                    pids.push_back (pid);
            }
        }

        std::sort (pids.begin(), pids.end());
        return pids;
    }

    static bool hasChildrenSince (const std::vector<int>& before)
    {
        const auto now = runningChildren();
        return std::any_of (now.begin(), now.end(), [&] (int pid) { return ! std::binary_search (before.begin(), before.end(), pid); });
    }

    const std::vector<int> childrenBefore = runningChildren();

    struct Saved
    {
        const char* name;
        bool wasSet;
        juce::String value;
    };
    std::vector<Saved> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};
