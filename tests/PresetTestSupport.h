/*
 * Provides shared helpers for the preset tests. PresetFixture gives each test its own HOME, a
 * formants table that is put back afterwards, the editor's default look, and a processor from a
 * render harness, while BarInEditor places a PresetManager in an editor-sized parent component.
 * The free functions read and write state blocks and files, set an unusual sound, and reach into
 * the bar's open call-out list or save popup. The fixture's members are built in declaration
 * order, so HOME is set before the processor exists.
 */
#pragma once

#include <gtest/gtest.h>

#include "DefaultLookScope.h"
#include "FormantTableGuard.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "RenderHarness.h"
#include "ScopedHome.h"
#include "X11WindowProbe.h"
#include "presets/LoadPresetContent.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetPopup.h"

#include <cmath>
#include <functional>

namespace PresetTestSupport
{
    using ::ScopedHome;

    inline juce::MemoryBlock stateOf (Torvin_HalcyraAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    inline juce::String textOf (const juce::File& file) { return file.loadFileAsString(); }

    /* A failing ASSERT_TRUE here returns only from this helper, so the calling test goes on. The
       parent folder is created first so that a first write into a new folder works. */
    inline void writeFile (const juce::File& file, const juce::MemoryBlock& data)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    /** A sound far from the init state, with values that need every digit. */
    inline void setUnusualSound (Torvin_HalcyraAudioProcessor& p, float shade = 0.0f)
    {
        /* shade shifts the attack, the tune and the first table entry, so two calls can make two
           different sounds; the table and its shadow get the same entry. */
        RenderHarness::set (p.attackParam, 37.0f + shade);
        RenderHarness::set (p.overallVolParam, 512.0f);
        RenderHarness::set (p.formantStretchParam, 1.337f);
        RenderHarness::set (p.lfoAmountParam, -42.5f);
        p.tune = 0.37f + shade;
        p.unisonVoicesNum = 4;
        p.velocitySensitivityAmount = 0.3f;
        p.lfoPhase = 1024.5f;
        p.voiceType = 3;
        p.vowelOrder[0] = 4;
        formantsTable.set (0, 432.1f + shade);
        formantsTableShadow.set (0, 432.1f + shade);
    }

    /** The list inside the bar's open call-out, if any. */
    template <typename ListType>
    ListType* contentOf (juce::Component::SafePointer<juce::CallOutBox>& box)
    {
        if (box != nullptr)
            for (auto* child : box->getChildren())
                if (auto* list = dynamic_cast<ListType*> (child))
                    return list;
        return nullptr;
    }

    /** The editor stand-in: a component the size of the editor with the bar where it sits. */
    struct BarInEditor
    {
        /* bar is declared after editor, so it is destroyed first, while its parent still exists.
           The callback captures this, so the object must stay where it was built. */
        explicit BarInEditor (Torvin_HalcyraAudioProcessor& p) : bar (std::make_unique<PresetManager> (p))
        {
            editor.setSize (770, 360);
            editor.addAndMakeVisible (*bar);
            bar->setBounds (10, 6, 731, 24);
            bar->onPresetChanged = [this] { ++presetChanges; };
        }

        juce::Component editor;
        std::unique_ptr<PresetManager> bar;
        int presetChanges = 0;
    };

    inline LoadPresetContent* listOf (PresetManager& bar) { return contentOf<LoadPresetContent> (bar.presetListCallOut); }

    inline void closeList (PresetManager& bar)
    {
        /* Dismissing does not take effect at once, so messages are pumped until the call-out's
           safe pointer turns null. */
        if (bar.presetListCallOut != nullptr)
            bar.presetListCallOut->dismiss();
        pumpMessagesUntil ([&] { return bar.presetListCallOut == nullptr; });
    }

    /** The state without the name it carries, to compare sounds. */
    inline juce::String soundOf (const juce::MemoryBlock& block)
    {
        /* An unreadable block gives an empty string. Removing lastSavedPresetName lets two blocks
           saved under different names compare equal. */
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr)
            return {};
        xml->removeAttribute ("lastSavedPresetName");
        return xml->toString();
    }

    inline SavePresetPopup& savePopupOf (PresetManager& bar)
    {
        /* Call only while the save window is open with the popup as its content, as after
           showSaveDialog. */
        return *dynamic_cast<SavePresetPopup*> (bar.saveWindow->getContentComponent());
    }

    /** Every fixture: its own HOME, the editor's look, a processor and the table put back. */
    struct PresetFixture : public ::testing::Test
    {
        PresetFixture() { X11WindowProbe::ignoreXErrorsLikeAHost(); }

        ScopedHome home;
        FormantTableGuard tableGuard;
        DefaultLookScope look;
        RenderHarness harness;
        Torvin_HalcyraAudioProcessor& processor = harness.p();

        /** Renders a held chord and says whether every sample stayed finite. */
        bool rendersFinite()
        {
            /* The buffers are cleared first. Then two notes are held for 0.2 s and released for
               0.05 s, and any NaN or infinite sample in either channel gives false. */
            harness.left.clear();
            harness.right.clear();
            harness.noteOn (60);
            harness.noteOn (64);
            harness.renderSeconds (0.2);
            harness.noteOff (60);
            harness.noteOff (64);
            harness.renderSeconds (0.05);

            for (auto* channel : { &harness.left, &harness.right })
                for (auto x : *channel)
                    if (! std::isfinite (x))
                        return false;

            return true;
        }
    };
}
