/*
 * Builds the preset bar, wires its buttons and name label to the preset dialogs, and keeps those
 * dialogs, the preset list call-out and the file chooser alive while they are open. The save
 * window is created once and reused. The init, delete and import/export windows are rebuilt on
 * each request through replaceDialogWindow. Every dialog window is placed by placePresetWindow
 * relative to the bar's top-level component. Teardown dismisses the list, then empties each window
 * member before deleting its window, and finally drops the chooser.
 */
#include "presets/PresetManager.h"

#include "engine/PluginProcessor.h"
#include "platform/PopupPlacement.h"
#include "presets/LoadPresetContent.h"
#include "presets/PresetDialogs.h"
#include "presets/SavePresetPopup.h"

#include <utility>

namespace
{
    /** Empties the member before the window it held is deleted. */
    template <typename WindowType>
    void deleteWindowIn (std::unique_ptr<WindowType>& member)
    {
        // The member is already null while the window's destructor runs, so anything reading it
        // during teardown finds no window rather than a half-destroyed one.
        auto window = std::move (member);
    }
}

// restoreShown starts at the processor's current restore count, so a restore already counted is
// not treated as one still to show.
PresetManager::PresetManager (Torvin_HalcyraAudioProcessor& processorToUse)
    : processor (&processorToUse), restoreShown (processorToUse.statesRestored.load())
{
    loadProtectedList();

    for (auto* button : { &saveButton, &loadButton, &initButton, &importExportButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff323232));
    }

    saveButton.onClick = [this] { showSaveDialog(); };
    loadButton.onClick = [this] { showPresetList(); };
    initButton.onClick = [this] { showInitDialog(); };
    importExportButton.onClick = [this] { showImportExportDialog(); };

    addAndMakeVisible (presetNameLabel);
    presetNameLabel.onClick = [this] { showPresetList(); };
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe0c840));
    presetNameLabel.setFont (juce::Font (16.0f, juce::Font::italic));

    setSize (220, 28);

    if (! processor->stateLoaded)
    {
        // restoreShown is read only after initPreset returns, so the name goes with the restore
        // count applyStateBlock just stored. If the init resource is missing or rejected, the name
        // stays empty.
        if (initPreset())
            takeName (initPresetName, restoreShown);
    }
    else
    {
        // A restored state keeps its stored name, paired with the restore count read here.
        showStoredName (processor->statesRestored.load());
    }
}

PresetManager::~PresetManager()
{
    // The list is dismissed before the windows go, since its content holds a reference to this
    // bar.
    if (presetListCallOut != nullptr)
        presetListCallOut->dismiss();

    deleteWindowIn (saveWindow);
    deleteWindowIn (initWindow);
    deleteWindowIn (deleteWindow);
    deleteWindowIn (importExportWindow);
    fileChooser.reset();
}

void PresetManager::showStoredName (std::uint32_t restore)
{
    // Shown as stored, even a name no preset file could have: looking writes nothing, and
    // the name rules apply when the user saves, renames or imports. Save takes such a name
    // for no existing preset, as it can never equal a name the save dialog lets through.
    restoreShown = restore;
    // setCurrentPresetName also clears isUnsavedImport, so showing a stored name never leaves an
    // import flagged as unsaved.
    setCurrentPresetName (processor->lastSavedPresetName.get());

    // An open list is repainted so it reflects the name just taken.
    if (presetListCallOut != nullptr)
        presetListCallOut->repaint();
}

void PresetManager::resized()
{
    const auto w = getWidth();

    saveButton.setBounds (0, 0, 60, 24);
    loadButton.setBounds (68, 0, 60, 24);
    importExportButton.setBounds (w - 80, 0, 80, 24);
    initButton.setBounds (importExportButton.getX() - 68, 0, 60, 24);

    const auto r = loadButton.getRight();
    // jmax keeps the width from going negative. At the constructor's 220 wide, Init starts at 140
    // − 68 = 72, Load ends at 128, and 72 − 128 − 16 < 0 gives the label 0.
    presetNameLabel.setBounds (r + 5, 1, juce::jmax (0, initButton.getX() - r - 16), 24);
}

//==============================================================================
void PresetManager::showSaveWindow (const juce::String& title, const std::function<void (SavePresetPopup&)>& prepare)
{
    // Unlike the other dialogs, the save window is created once and only hidden afterwards. Each
    // show re-titles it and re-prepares its popup.
    if (saveWindow == nullptr)
        saveWindow = makeSavePresetWindow (*this);

    saveWindow->setName (title);

    // If the content is not a SavePresetPopup, prepare is skipped but the window is still shown.
    if (auto* popup = dynamic_cast<SavePresetPopup*> (saveWindow->getContentComponent()))
        prepare (*popup);

    showPresetWindow (*saveWindow, *this);
}

void PresetManager::showSaveDialog()
{
    showSaveWindow ("Save Preset", [this] (SavePresetPopup& popup) { popup.prepareForSave (currentPresetName); });
}

void PresetManager::showRenameDialog (const juce::String& name)
{
    showSaveWindow ("Rename Preset", [name] (SavePresetPopup& popup) { popup.prepareForRename (name); });
}

namespace
{
    /** Builds a new dialog window, stores it, and only then deletes the one it replaces. */
    template <typename WindowType>
    void replaceDialogWindow (std::unique_ptr<WindowType>& member, const juce::String& title,
                              std::unique_ptr<juce::Component> content, PresetManager& bar)
    {
        auto window = makePresetDialogWindow<WindowType> (title, std::move (content));
        // The new window is stored before the old one is destroyed, so the member never points at
        // a window being deleted.
        auto previous = std::exchange (member, std::move (window));
        previous.reset();

        showPresetWindow (*member, bar);
    }
}

void PresetManager::showInitDialog()
{
    replaceDialogWindow (initWindow, "Init Preset", std::make_unique<InitPresetPopup> (*this), *this);
}

void PresetManager::showDeleteDialog (const juce::String& name, std::function<void()> onDeleted)
{
    replaceDialogWindow (deleteWindow, "Delete Preset",
                         std::make_unique<DeletePresetPopup> (*this, name, std::move (onDeleted)), *this);
}

void PresetManager::showImportExportDialog()
{
    replaceDialogWindow (importExportWindow, "Import / Export", std::make_unique<ImportExportPopup> (*this), *this);
}

void PresetManager::showImportRefusal (const juce::String& name, const juce::String& reason)
{
    // This builds a fresh window, so importExportWindow is non-null below and the refusal goes to
    // the new popup.
    showImportExportDialog();

    if (auto* popup = dynamic_cast<ImportExportPopup*> (importExportWindow->getContentComponent()))
        popup->showRefusal (name, reason);
}

void PresetManager::showPresetList()
{
    auto content = std::make_unique<LoadPresetContent> (*this);
    const auto h = content->getHeight();
    const auto button = screenBoundsOf (loadButton);
    // A zero-size target at Load's right edge, lowered by half the list's height, sets where the
    // call-out opens. The arrow is removed below.
    const juce::Rectangle<int> target (button.getRight(), button.getY() + h / 2, 0, 0);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target, nullptr);
    // The SafePointer turns null once the box deletes itself after dismissal, which is how
    // isShowingPopup stops counting it.
    presetListCallOut = &box;
    box.setArrowSize (0.0f);
}

bool PresetManager::isShowingPopup() const
{
    auto shows = [] (const auto& window) { return window != nullptr && window->isVisible(); };

    return shows (saveWindow) || shows (initWindow) || shows (deleteWindow) || shows (importExportWindow)
           || presetListCallOut != nullptr || (fileChooser != nullptr && fileChooser->isOpen());
}

void PresetManager::hidePopups()
{
    // Windows are only hidden, not deleted; the next request reuses the save window or replaces
    // the others.
    for (auto* window : std::initializer_list<juce::DocumentWindow*> { saveWindow.get(), initWindow.get(),
                                                                      deleteWindow.get(), importExportWindow.get() })
        if (window != nullptr)
            window->setVisible (false);

    if (presetListCallOut != nullptr)
        presetListCallOut->dismiss();

    // Gone without a word to its callback: nothing is imported or exported.
    if (fileChooser != nullptr && fileChooser->isOpen())
        fileChooser.reset();
}

//==============================================================================
juce::Rectangle<int> placePresetWindow (const juce::Component& window, juce::Component& bar)
{
    auto& top = *bar.getTopLevelComponent();
    const auto area = screenBoundsOf (top);
    const auto w = window.getWidth(), h = window.getHeight();

    // Centred horizontally on the top-level component, with its middle a third of the way down.
    // For a 900×600 area at the origin and a 300×150 window, that gives x = 450 − 150 = 300 and y
    // = 200 − 75 = 125.
    return placePopupWindow (window, { area.getX() + area.getWidth() / 2 - w / 2, area.getY() + area.getHeight() / 3 - h / 2, w, h },
                             top);
}

void showPresetWindow (HidingWindow& window, juce::Component& bar)
{
    window.showAt (placePresetWindow (window, bar), bar.getTopLevelComponent());
}
