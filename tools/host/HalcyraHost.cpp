// halcyra_host: loads a VST3 bundle through JUCE's VST3 hosting, exactly as a DAW
// would, and prints its description, renders MIDI to a WAV, or saves its state.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <iostream>

#include "HostCommands.h"

namespace
{
    // Bare Xvfb has no window manager; stray X errors must not kill the process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // Prints the commands and options to standard output; main shows it on too few arguments or an
    // unknown command, and exits with 2.
    void printUsage()
    {
        std::cout <<
            "usage: halcyra_host <command> <bundle.vst3> [options]\n"
            "commands:\n"
            "  info                           print the description and every parameter with its current value\n"
            "  render --out file.wav          render MIDI to a 32-bit float WAV; fails if any sample is not finite\n"
            "         [--midi file.mid] [--rate 48000] [--block 512] [--seconds N] [--channels 2]\n"
            "  save-state --out file          save the instance's state after the start options\n"
            "         [--raw]                 write the plug-in's own state block instead of the host's\n"
            "  screenshot --out file.png      open the editor and save a picture of it\n"
            "         [--panels none|mod|detune|both]   first click the side panels open\n"
            "         [--open lfo|formants]   click a pop-up window open and save a picture of it instead\n"
            "         [--source velocity|wheel|touch|bend]   with the modulation panel open, first choose its source\n"
            "start options (every command):\n"
            "  --state file                   restore a state saved by save-state\n"
            "  --raw-state file               restore a plug-in state block (a preset file)\n"
            "  --set id=text                  set a parameter (its id or name, any case) from its text,\n"
            "                                 e.g. --set attack=50\n";
    }

    // Reads the arguments from start on into a key-to-value map: each --key takes the next
    // argument as its value, except --raw, and a later copy of a key replaces an earlier one.
    juce::StringPairArray parseOptions (const juce::StringArray& args, int start, juce::StringArray& sets)
    {
        juce::StringPairArray options;
        for (int i = start; i < args.size(); ++i)
        {
            const auto& a = args[i];
            // Anything that is not an option, such as a stray value, is skipped.
            if (! a.startsWith ("--"))
                continue;

            const auto key = a.substring (2);
            if (key == "raw")
            {
                options.set (key, "1");
                continue;
            }

            // The next argument is taken even if it begins with --; at the end of the list the
            // value is empty.
            const auto value = i + 1 < args.size() ? args[++i] : juce::String();
            // Repeated --set options all collect in sets instead of replacing one another.
            if (key == "set")
                sets.add (value);
            else
                options.set (key, value);
        }
        // The assignments travel in the map as lines, which applyStartOptions splits again.
        options.set ("set", sets.joinIntoString ("\n"));
        return options;
    }
}

int main (int argc, char* argv[])
{
    // Called before any other Xlib call, as Xlib requires for its thread support.
    XInitThreads();
    XSetErrorHandler (ignoreXError);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    if (args.size() < 2)
    {
        printUsage();
        return 2;
    }

    // JUCE starts only once the arguments hold at least a command and a bundle.
    const juce::ScopedJuceInitialiser_GUI juceInit;

    const auto command = args[0];
    const auto bundle = HostCommands::fileArgument (args[1]);
    juce::StringArray sets;
    const auto options = parseOptions (args, 2, sets);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        std::cerr << "no VST3 plug-in found in " << bundle.getFullPathName() << "\n";
        return 1;
    }

    juce::String error;
    // Only the first plug-in type the bundle holds is loaded, at the --rate and --block settings.
    auto instance = format.createInstanceFromDescription (*found[0], HostCommands::sampleRateOption (options),
                                                          HostCommands::blockSizeOption (options), error);
    if (instance == nullptr)
    {
        std::cerr << "could not load the plug-in: " << error << "\n";
        return 1;
    }

    // Start options run before any command, so each command sees the restored state and the set
    // parameters.
    if (! HostCommands::applyStartOptions (*instance, options, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    if (command == "info")       return HostCommands::info (*instance, *found[0]);
    if (command == "render")     return HostCommands::render (*instance, options);
    if (command == "save-state") return HostCommands::saveState (*instance, options);
    if (command == "screenshot") return HostCommands::screenshot (*instance, options);

    // An unknown command is only found after the plug-in has been loaded.
    printUsage();
    return 2;
}
