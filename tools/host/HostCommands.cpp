/*
 * Carries out the host tool's commands on a loaded VST3 instance. applyStartOptions runs first: it
 * restores a host state or a raw plug-in state block, told apart by their leading bytes alone, and
 * sets parameters from text. info prints the description and parameters, render feeds timed MIDI
 * through processBlock block by block into a WAV, and saveState writes the host state or the
 * plug-in block unwrapped from it. A raw block is wrapped into the host's XML form before the
 * instance gets it and unwrapped from that form on save, and every path is resolved against the
 * working directory.
 */
#include "HostCommands.h"
#include "OutputSummary.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <string_view>

namespace
{
    // A MIDI message with its time in seconds; render turns the time into a sample position at the
    // chosen rate.
    struct TimedMessage
    {
        double seconds;
        juce::MidiMessage message;
    };

    // A short phrase: a held chord, then a little melody over a held bass.
    std::vector<TimedMessage> builtInPhrase()
    {
        std::vector<TimedMessage> events;
        auto note = [&events] (int number, double on, double off, float velocity)
        {
            events.push_back ({ on, juce::MidiMessage::noteOn (1, number, velocity) });
            events.push_back ({ off, juce::MidiMessage::noteOff (1, number) });
        };

        // Four notes start together at 0 s and end at 2.5 s.
        for (int n : { 48, 55, 60, 64 })
            note (n, 0.0, 2.5, 0.8f);

        // The bass note holds from 3 s to 6 s while melody note i runs from 3 + 0.5i to 3.45 +
        // 0.5i s; the last, i = 5, ends at 5.95 s, so 6 s is the latest event.
        note (43, 3.0, 6.0, 0.8f);
        const int melody[] = { 62, 64, 67, 69, 67, 64 };
        for (int i = 0; i < 6; ++i)
            note (melody[i], 3.0 + 0.5 * i, 3.45 + 0.5 * i, 0.7f);

        return events;
    }

    bool readMidiFile (const juce::File& file, std::vector<TimedMessage>& events)
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        // False when the file cannot be opened or parsed.
        if (! in.openedOk() || ! midi.readFrom (in))
            return false;

        // Timestamps become seconds through the file's tempo events, before those meta events are
        // dropped below.
        midi.convertTimestampTicksToSeconds();
        // Every track is merged into one list in track order; render sorts it by time.
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* e : *midi.getTrack (t))
                if (! e->message.isMetaEvent())
                    events.push_back ({ e->message.getTimeStamp(), e->message });
        return true;
    }

    // The host state and a plug-in state block (a preset file) both start with JUCE's
    // binary-XML magic; only the host state's root is the VST3 wrapper.
    bool startsLikeAStateBlock (const juce::MemoryBlock& data)
    {
        // A block shorter than four bytes never matches; otherwise its first four bytes, read
        // little-endian, are compared with the magic.
        return data.getSize() >= 4 && juce::ByteOrder::littleEndianInt (data.getData()) == 0x21324356;
    }

    bool isHostState (const juce::MemoryBlock& data)
    {
        // The text begins after 8 bytes, the magic and a 4-byte length, so a block of 8 bytes or
        // fewer cannot hold a root.
        if (! startsLikeAStateBlock (data) || data.getSize() <= 8)
            return false;

        // Only the root's name is read, from the bytes: a damaged block must not reach
        // JUCE's XML reader here (some hang it).
        const std::string_view text (static_cast<const char*> (data.getData()) + 8, juce::jmin ((size_t) 256, data.getSize() - 8));
        const auto blanks = " \t\r\n";
        auto at = text.find_first_not_of (blanks);
        // An optional XML declaration is skipped, with any blanks before and after it.
        if (at != std::string_view::npos && text.compare (at, 5, "<?xml") == 0)
        {
            at = text.find ("?>", at);
            // Without a closing ?> the position stays npos and the block is not taken as host
            // state.
            at = at == std::string_view::npos ? at : text.find_first_not_of (blanks, at + 2);
        }
        // The root's 16-character name must start right there; text shorter than that never
        // compares equal.
        return at != std::string_view::npos && text.compare (at, 16, "<VST3PluginState") == 0;
    }

    /** Reads the file a start option names; false (with a message) when it cannot. */
    bool readStateFile (const juce::String& option, const juce::String& path, juce::MemoryBlock& data, juce::String& error)
    {
        const auto file = HostCommands::fileArgument (path);
        // An empty path is refused before the file is looked at, since it would resolve to the
        // working directory itself.
        if (path.isEmpty() || ! file.existsAsFile() || ! file.loadFileAsData (data))
        {
            error = "--" + option + ": cannot read " + (path.isEmpty() ? juce::String ("(no file given)") : file.getFullPathName());
            return false;
        }
        return true;
    }

    // The hosted VST3 state is JUCE's XML wrapper around the component's own bytes;
    // these two convert between it and the plug-in's state block.
    juce::MemoryBlock wrapRawState (const juce::MemoryBlock& raw)
    {
        // The same shape isHostState looks for: a VST3PluginState root whose IComponent child
        // holds the raw bytes as base64.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (raw.toBase64Encoding());
        juce::MemoryBlock wrapped;
        // The result carries JUCE's binary-XML header, like a state the host saves.
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        return wrapped;
    }

    bool unwrapRawState (const juce::MemoryBlock& wrapped, juce::MemoryBlock& raw)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize());
        if (xml == nullptr)
            return false;
        auto* component = xml->getChildByName ("IComponent");
        juce::MemoryBlock all;
        // Fewer than 9 bytes cannot hold the 4-byte magic, the 4-byte length and the closing zero.
        if (component == nullptr || ! all.fromBase64Encoding (component->getAllSubText()) || all.getSize() < 9)
            return false;

        // The plug-in's block is magic, length, text and a zero byte; JUCE's private data follows.
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (all.getData()) + 4);
        // Keeps the 8 header bytes, the length's worth of text and its zero byte, clipped to what
        // is there: a length of 100 keeps 109 bytes.
        raw = juce::MemoryBlock (all.getData(), juce::jmin (all.getSize(), 8 + length + 1));
        return true;
    }

    // JUCE's VST3 client adds one hidden parameter per MIDI controller.
    bool isMidiControllerParameter (juce::AudioProcessorParameter& p)
    {
        // Such parameters are told apart by being not automatable and having a name that starts
        // with MIDI CC.
        return ! p.isAutomatable() && p.getName (128).startsWith ("MIDI CC");
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        // Only hosted parameters are searched; the first whose id or name matches, with case
        // ignored, wins.
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID().equalsIgnoreCase (id) || p->getName (64).equalsIgnoreCase (id))
                    return p;
        return nullptr;
    }
}

namespace HostCommands
{
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

double sampleRateOption (const juce::StringPairArray& options)
{
    return options.getValue ("rate", "48000").getDoubleValue();
}

int blockSizeOption (const juce::StringPairArray& options)
{
    // At least 1, so --block 0 or a non-number still gives render a step that moves forward.
    return juce::jmax (1, options.getValue ("block", "512").getIntValue());
}

bool applyStartOptions (juce::AudioPluginInstance& instance, const juce::StringPairArray& options, juce::String& error)
{
    // --state is applied before --raw-state; when both are given, the raw block is restored last.
    if (options.containsKey ("state"))
    {
        juce::MemoryBlock data;
        if (! readStateFile ("state", options["state"], data, error))
            return false;

        // A plug-in block given as --state is refused with a pointer to --raw-state instead of
        // being passed on.
        if (! isHostState (data))
        {
            error = "--state: " + fileArgument (options["state"]).getFullPathName()
                  + (startsLikeAStateBlock (data) ? " is a preset file (a plug-in state block): restore it with --raw-state"
                                                  : " is not a state saved by save-state");
            return false;
        }
        instance.setStateInformation (data.getData(), (int) data.getSize());
    }

    if (options.containsKey ("raw-state"))
    {
        juce::MemoryBlock data;
        if (! readStateFile ("raw-state", options["raw-state"], data, error))
            return false;

        // Whatever begins like a block goes to the plug-in, which judges its own blocks.
        if (isHostState (data) || ! startsLikeAStateBlock (data))
        {
            error = "--raw-state: " + fileArgument (options["raw-state"]).getFullPathName()
                  + (isHostState (data) ? " is a host state saved by save-state: restore it with --state"
                                        : " is not a preset file (a plug-in state block)");
            return false;
        }
        // The raw block is wrapped into the host-state form before the instance gets it.
        const auto wrapped = wrapRawState (data);
        instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    }

    for (const auto& assignment : juce::StringArray::fromLines (options["set"]))
    {
        if (assignment.isEmpty())
            continue;

        // The split is at the first =: attack=50 sets attack from 50, a=b=c gives a the text b=c,
        // and a name with no = gets empty text.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        const auto text = assignment.fromFirstOccurrenceOf ("=", false, false);
        auto* param = findParameter (instance, id);
        // The first unknown name stops here; the assignments before it are already applied.
        if (param == nullptr)
        {
            error = "unknown parameter: " + id;
            return false;
        }
        // The parameter turns the text into its own normalised value, which is then set as a host
        // change would be.
        param->setValueNotifyingHost (param->getValueForText (text));
    }
    return true;
}

int info (juce::AudioPluginInstance& instance, const juce::PluginDescription& d)
{
    // JUCE's hasEditor() opens the plug-in's view to find out, and a fresh instance of ours
    // takes its init preset then: the values the start options left are read first.
    const auto params = instance.getParameters();
    // currentTexts keeps the order of params, so entry i belongs to params[i] in the listing
    // below.
    juce::StringArray currentTexts;
    for (auto* p : params)
        currentTexts.add (p->getText (p->getValue(), 64));

    std::cout << "name: " << d.name << "\n"
              << "vendor: " << d.manufacturerName << "\n"
              << "version: " << d.version << "\n"
              << "category: " << d.category << "\n"
              << "format: " << d.pluginFormatName << "\n"
              << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
              << "accepts MIDI: " << (instance.acceptsMidi() ? "yes" : "no") << "\n"
              << "produces MIDI: " << (instance.producesMidi() ? "yes" : "no") << "\n"
              << "has editor: " << (instance.hasEditor() ? "yes" : "no") << "\n"
              << "tail seconds: " << instance.getTailLengthSeconds() << "\n"
              << "programs: " << instance.getNumPrograms() << " (0: \"" << instance.getProgramName (0) << "\")\n";

    for (int i = 0; i < instance.getBusCount (true); ++i)
        std::cout << "input bus " << i << ": \"" << instance.getBus (true, i)->getName() << "\" "
                  << instance.getBus (true, i)->getCurrentLayout().getDescription() << "\n";
    for (int i = 0; i < instance.getBusCount (false); ++i)
        std::cout << "output bus " << i << ": \"" << instance.getBus (false, i)->getName() << "\" "
                  << instance.getBus (false, i)->getCurrentLayout().getDescription() << "\n";

    // The MIDI controller parameters are listed as a count.
    const auto controllerParams = (int) std::count_if (params.begin(), params.end(),
                                                       [] (auto* p) { return isMidiControllerParameter (*p); });

    // The count leaves out the MIDI controller parameters, and the listing below skips them too.
    std::cout << "parameters: " << params.size() - controllerParams << "\n"
              << "MIDI controller parameters: " << controllerParams << "\n";
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        if (isMidiControllerParameter (*p))
            continue;

        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        // The default prints as a normalised value; the range prints as the parameter's texts at 0
        // and 1.
        const auto def = p->getDefaultValue();
        std::cout << "param " << p->getParameterIndex()
                  << " | id " << (hosted != nullptr ? hosted->getParameterID() : juce::String())
                  << " | name " << p->getName (128)
                  << " | default " << def
                  << " | range " << p->getText (0.0f, 64) << " .. " << p->getText (1.0f, 64)
                  << " | steps " << p->getNumSteps()
                  << " | text " << currentTexts[i]
                  << " | automatable " << (p->isAutomatable() ? 1 : 0) << "\n";
    }
    return 0;
}

int render (juce::AudioPluginInstance& instance, const juce::StringPairArray& options)
{
    const auto rate = sampleRateOption (options);
    const auto blockSize = blockSizeOption (options);
    // Only 1 changes the layout below; any other count leaves the plug-in's own output layout.
    const auto channels = options.getValue ("channels", "2").getIntValue();
    const auto outFile = fileArgument (options["out"]);

    if (options["out"].isEmpty())
    {
        std::cerr << "render needs --out file.wav\n";
        return 2;
    }

    std::vector<TimedMessage> events;
    if (options.containsKey ("midi"))
    {
        if (! readMidiFile (fileArgument (options["midi"]), events))
        {
            std::cerr << "could not read the MIDI file\n";
            return 1;
        }
    }
    else
    {
        events = builtInPhrase();
    }

    // stable_sort keeps events of equal time in their read order, so a note-off and a note-on at
    // one instant stay in sequence.
    std::stable_sort (events.begin(), events.end(), [] (auto& a, auto& b) { return a.seconds < b.seconds; });

    double lastEvent = 0.0;
    for (auto& e : events)
        lastEvent = juce::jmax (lastEvent, e.seconds);
    // Without --seconds the render runs 3 s past the last event: the built-in phrase's last event
    // is at 6 s, which gives 9 s.
    const auto seconds = options.containsKey ("seconds") ? options["seconds"].getDoubleValue() : lastEvent + 3.0;

    if (channels == 1)
    {
        auto layout = instance.getBusesLayout();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        if (! instance.setBusesLayout (layout))
        {
            std::cerr << "the plug-in refused a mono output\n";
            return 1;
        }
    }

    instance.setRateAndBufferSizeDetails (rate, blockSize);
    instance.prepareToPlay (rate, blockSize);

    const auto numChannels = instance.getTotalNumOutputChannels();
    // Rounded up: 9 s at 48000 Hz is 432000 samples, which 512-sample blocks cover as 843 full
    // blocks and a last block of 384.
    const auto totalSamples = (juce::int64) std::ceil (seconds * rate);
    juce::AudioBuffer<float> output (numChannels, (int) totalSamples);
    // One buffer carries both input and output through processBlock, so it gets the larger of the
    // two channel counts; it is cleared to silence for each block.
    juce::AudioBuffer<float> block (juce::jmax (numChannels, instance.getTotalNumInputChannels()), blockSize);
    juce::MidiBuffer midi;

    size_t nextEvent = 0;
    for (juce::int64 pos = 0; pos < totalSamples; pos += blockSize)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, totalSamples - pos);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        midi.clear();

        // Takes every remaining event whose rounded sample falls before this block's end.
        while (nextEvent < events.size() && (juce::int64) std::llround (events[nextEvent].seconds * rate) < pos + n)
        {
            // Offsets are clamped into the block, so an event at a negative time lands on the
            // first sample of the first block.
            const auto at = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n - 1,
                                                (juce::int64) std::llround (events[nextEvent].seconds * rate) - pos);
            midi.addEvent (events[nextEvent].message, at);
            ++nextEvent;
        }

        instance.processBlock (block, midi);

        // Only output channels are copied; any extra input channels in the block are dropped.
        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, (int) pos, block, ch, 0, n);
    }

    instance.releaseResources();

    // The old file is deleted first, because a JUCE file output stream writes on from the end of
    // an existing file.
    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr
        ? wav.createWriterFor (stream.get(), rate, (unsigned int) numChannels, 32, {}, 0) : nullptr);
    if (writer == nullptr)
    {
        std::cerr << "could not write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples());

    // The file is written before the samples are checked, so a render with non-finite samples
    // keeps its WAV and still exits with 1.
    const auto summary = OutputSummary::of (output);
    std::cout << "rendered " << seconds << " s, " << numChannels << " channel(s), peak " << summary.peak << "\n";
    if (summary.nonFinite > 0)
    {
        std::cerr << "the output holds " << summary.nonFinite << " non-finite sample(s)\n";
        return 1;
    }
    return 0;
}

int saveState (juce::AudioPluginInstance& instance, const juce::StringPairArray& options)
{
    if (options["out"].isEmpty())
    {
        std::cerr << "save-state needs --out file\n";
        return 2;
    }

    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (options.containsKey ("raw"))
    {
        juce::MemoryBlock raw;
        // With --raw, only the plug-in's block from inside the IComponent child is written, the
        // form that --raw-state accepts back.
        if (! unwrapRawState (state, raw))
        {
            std::cerr << "the host state holds no plug-in state block\n";
            return 1;
        }
        state = raw;
    }

    const auto outFile = fileArgument (options["out"]);
    if (! outFile.replaceWithData (state.getData(), state.getSize()))
    {
        std::cerr << "could not write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
}
