/*
 * Fills a fresh home's presets folder with six copies of a new processor's state, protects one and
 * loads another, then writes twice-size pictures of the preset bar over its backdrop, of its list
 * before and after filtering, and of each dialog the bar opens.
 */
#include "Gallery.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "engine/PluginProcessor.h"
#include "presets/LoadPresetContent.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetPopup.h"

#include "DefaultLookScope.h"
#include "MessagePump.h"
#include "ScopedHome.h"

void Gallery::writePresetBar (const juce::File& out)
{
    auto save = [&] (juce::Component& c, const char* name) { Gallery::save (snapshot (c, 2.0f), out.getChildFile (name)); };

    const ScopedHome home;   // an empty presets folder, filled below
    const DefaultLookScope look;
    Torvin_HalcyraAudioProcessor processor;
    PresetManager bar (processor);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    for (auto* name : { "Bright Choir", "Locked Monks", "Pad", "A very long preset name indeed", "Slow Vowels", "Synth Pad" })
    {
        const auto file = home.presets().getChildFile (juce::String (name) + ".halcyra");
        // The presets folder may not exist yet in the fresh home, so it is made before each write.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (state.getData(), state.getSize());
    }
    bar.protectPreset ("Locked Monks");
    bar.loadPreset ("Pad");

    struct Backdrop : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (loadEmbeddedImage ("mid_jpg"), getLocalBounds().toFloat());
        }
    } backdrop;
    // The bar sits 10 px from the left and 6 px from the top of a 770 by 40 backdrop that paints
    // the embedded image behind it.
    backdrop.setSize (770, 40);
    bar.setBounds (10, 6, 731, 24);
    backdrop.addAndMakeVisible (bar);
    save (backdrop, "preset-bar.png");
    bar.setCurrentPresetName ("A very long preset name indeed");
    save (backdrop, "preset-bar-long-name.png");
    bar.setCurrentPresetName ("Pad");

    bar.showPresetList();
    LoadPresetContent* list = nullptr;
    if (bar.presetListCallOut != nullptr)
        for (auto* child : bar.presetListCallOut->getChildren())
            if (auto* content = dynamic_cast<LoadPresetContent*> (child))
                list = content;
    // If no call-out or list child turns up, both list pictures and the dismissal are skipped.
    if (list != nullptr)
    {
        save (*list, "preset-list.png");
        list->filterEditor.setText ("pad", true);
        // Two of the six names contain pad when case is ignored, Pad and Synth Pad, so the wait
        // ends once the list shows two rows.
        pumpMessagesUntil ([&] { return list->getNumRows() == 2; });
        save (*list, "preset-list-filtered.png");
        bar.presetListCallOut->dismiss();
        // The call-out must be gone before the save dialog opens.
        pumpMessagesUntil ([&] { return bar.presetListCallOut == nullptr; });
    }

    auto& savePopup = [&]() -> SavePresetPopup&
    {
        bar.showSaveDialog();
        return *dynamic_cast<SavePresetPopup*> (bar.saveWindow->getContentComponent());
    }();
    save (*bar.saveWindow, "dialog-save.png");
    savePopup.nameEditor.setText ("Synth Pad");
    // Synth Pad already exists as a file and Locked Monks was protected above, so these two
    // confirms give the refused and the protected pictures.
    savePopup.confirmClicked();
    save (*bar.saveWindow, "dialog-save-refused.png");
    savePopup.nameEditor.setText ("Locked Monks");
    savePopup.confirmClicked();
    save (*bar.saveWindow, "dialog-save-protected.png");
    bar.showRenameDialog ("Slow Vowels");
    save (*bar.saveWindow, "dialog-rename.png");
    bar.showDeleteDialog ("Slow Vowels", {});
    save (*bar.deleteWindow, "dialog-delete.png");
    bar.showInitDialog();
    save (*bar.initWindow, "dialog-init.png");
    bar.showImportExportDialog();
    save (*bar.importExportWindow, "dialog-import-export.png");
}
