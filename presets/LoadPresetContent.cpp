/*
 * Builds the call-out list of presets. It scans the presets folder once, at construction, and
 * keeps every name sorted. It then shows the subset that matches the filter field, ignoring case.
 * Clicks load a preset or open a context menu whose choices go back to the PresetManager. Any
 * action that dismisses the call-out first copies the bar pointer, since the dismissal can destroy
 * this list. Deletions come back through a guarded callback that drops the name and filters again.
 */
#include "presets/LoadPresetContent.h"

#include "presets/PresetManager.h"

namespace
{
    /** The preset names in the folder. Hidden files (JUCE's temporary files among them) and
        names that could not be loaded back are not presets. */
    juce::StringArray findPresetNames()
    {
        juce::StringArray names;
        const auto folder = PresetManager::getPresetsFolder();

        if (! folder.isDirectory())
            return names;

        // Only the folder's own files are searched, not its subfolders.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + presetFileExtension))
        {
            const auto name = presetNameFromPath (file.getFullPathName());

            // The wildcard ignores letter case, file names here do not: "Pad.HALCYRA" is no preset.
            if (file.getFileName().endsWith (presetFileExtension) && ! file.isHidden() && isAllowedPresetName (name))
                names.add (name);
        }

        // The sort ignores case; the filtered list keeps this order.
        names.sort (true);
        return names;
    }

    /** The padlock character, or a drawn padlock where the font has no such glyph (the
        embedded faces have none, and JUCE does not fall back to another font here). */
    void drawLock (juce::Graphics& g, juce::Rectangle<float> area)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (g.getCurrentFont(), presetLockGlyph, 0.0f, 0.0f);
        juce::Path glyphPath;
        glyphs.createPath (glyphPath);

        if (! glyphPath.isEmpty())
        {
            g.drawText (presetLockGlyph, area, juce::Justification::centred, true);
            return;
        }

        const auto centre = area.getCentre();
        // The shackle's legs, at body.x + 2 and right - 2, sit exactly 3 px either side of the
        // centre. That matches the arc's radius, so the legs meet the arc's ends 2.5 px above the
        // body.
        const juce::Rectangle<float> body (centre.x - 5.0f, centre.y - 1.0f, 10.0f, 8.0f);
        g.fillRoundedRectangle (body, 1.5f);

        juce::Path shackle;
        shackle.startNewSubPath (body.getX() + 2.0f, body.getY());
        shackle.lineTo (body.getX() + 2.0f, body.getY() - 2.5f);
        shackle.addCentredArc (centre.x, body.getY() - 2.5f, 3.0f, 3.0f, 0.0f,
                               -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
        shackle.lineTo (body.getRight() - 2.0f, body.getY());
        g.strokePath (shackle, juce::PathStrokeType (1.6f));
    }
}

LoadPresetContent::LoadPresetContent (PresetManager& bar)
    : presetManager (&bar)
{
    addAndMakeVisible (filterEditor);
    filterEditor.setTextToShowWhenEmpty ("Filter...", juce::Colours::grey);
    // Every keystroke runs the filter again over all names.
    filterEditor.onTextChange = [this] { applyFilter(); };

    addAndMakeVisible (presetListBox);
    presetListBox.setRowHeight (25);
    presetListBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::grey);

    // Names are read only here. A preset saved while the list is open appears only when the list
    // is built again.
    allPresetNames = findPresetNames();
    applyFilter();

    setSize (170, 294);
    // Comes after setSize, because the scroll uses the viewport's height, which resized has just
    // set.
    scrollToCurrentPreset();
}

void LoadPresetContent::resized()
{
    filterEditor.setBounds (0, 0, getWidth(), 26);
    // The list stops 18 px short of the bottom (26 + 18 = 44), leaving room for the hint strip
    // that paint draws.
    presetListBox.setBounds (0, 26, getWidth(), getHeight() - 44);
}

void LoadPresetContent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // The strip is 18 px tall, or the whole height when the component is shorter than that.
    const auto m = juce::jmin (h, 18);
    const auto strip = juce::Rectangle<int> (0, h - m, w, m).toFloat();

    g.setColour (juce::Colour (0xff555555).darker (0.3f));
    g.fillRect (strip);
    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::Font (12.0f));
    g.drawText ("Right click for options", strip, juce::Justification::centred, false);
}

//==============================================================================
int LoadPresetContent::getNumRows()
{
    return filteredPresetNames.size();
}

void LoadPresetContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // Rows outside the filtered list are left blank.
    if (row < 0 || row >= filteredPresetNames.size())
        return;

    const auto& name = filteredPresetNames[row];
    const auto isCurrent = presetManager != nullptr && name == presetManager->currentPresetName;
    const auto isProt = presetManager != nullptr && presetManager->isProtected (name);

    if (isCurrent)
        g.fillAll (juce::Colour (0xff88a1b7));

    g.setColour (juce::Colours::white);

    auto font = g.getCurrentFont();

    if (isCurrent)
        font = font.withStyle (font.getStyleFlags() | juce::Font::bold);

    g.setFont (font);
    // A protected preset's name gives up 20 px on the right, where the padlock is drawn from width
    // - 24 to width - 4.
    g.drawText (name, juce::Rectangle<float> (4.0f, 0.0f, (float) (width - 8 - (isProt ? 20 : 0)), (float) height),
                juce::Justification::centredLeft, true);

    if (isProt)
        drawLock (g, juce::Rectangle<float> ((float) (width - 24), 0.0f, 20.0f, (float) height));
}

void LoadPresetContent::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= filteredPresetNames.size())
        return;

    // A copy, since the filtered list may change or be gone before the name is used.
    const auto name = filteredPresetNames[row];

    if (e.mods.isRightButtonDown())
    {
        showContextMenu (name);
        return;
    }

    // The bar is reached through a guarded pointer; keep our own copy, since the
    // dismissal below may be the last thing this list lives to see.
    juce::Component::SafePointer<PresetManager> bar (presetManager);
    dismissCallOut();

    if (bar != nullptr)
        bar->loadPreset (name);
}

void LoadPresetContent::applyFilter()
{
    const auto filter = filterEditor.getText();
    filteredPresetNames.clear();

    for (const auto& name : allPresetNames)
        if (filter.isEmpty() || name.indexOfIgnoreCase (filter) >= 0)
            filteredPresetNames.add (name);

    // updateContent makes the list box read getNumRows again after the change.
    presetListBox.updateContent();
    presetListBox.repaint();
}

//==============================================================================
void LoadPresetContent::showContextMenu (const juce::String& name)
{
    if (presetManager == nullptr)
        return;

    const auto isProt = presetManager->isProtected (name);

    juce::PopupMenu menu;
    // A protected preset can't be renamed or deleted, only unprotected. The ids 1 to 3 are what
    // handleContextMenuResult acts on.
    menu.addItem (1, "Rename", ! isProt);
    menu.addItem (2, "Delete", ! isProt);
    menu.addItem (3, isProt ? "Unprotect" : "Protect");

    juce::Component::SafePointer<LoadPresetContent> list (this);
    // The menu is asynchronous, so the list may be gone by the time a choice arrives. isProt is
    // the state at the moment the menu opened.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [list, name, isProt] (int result)
    {
        if (list != nullptr)
            list->handleContextMenuResult (result, name, isProt);
    });
}

void LoadPresetContent::handleContextMenuResult (int result, const juce::String& name, bool wasProtected)
{
    // 0 means the menu was dismissed without a choice.
    if (result == 0 || presetManager == nullptr)
        return;

    juce::Component::SafePointer<PresetManager> bar (presetManager);

    if (result == 1)
    {
        dismissCallOut();

        if (bar != nullptr)
            bar->showRenameDialog (name);
    }
    else if (result == 2)
    {
        // The delete dialog outlives the dismissed call-out, so its callback removes the name only
        // if this list still exists.
        juce::Component::SafePointer<LoadPresetContent> list (this);
        dismissCallOut();

        if (bar != nullptr)
            bar->showDeleteDialog (name, [list, name]
            {
                if (list != nullptr)
                    list->removeDeletedName (name);
            });
    }
    else if (result == 3)
    {
        // The toggle follows the state the menu showed, not a fresh read. The call-out stays open
        // and is repainted to show or hide the padlock.
        if (wasProtected)
            bar->unprotectPreset (name);
        else
            bar->protectPreset (name);

        presetListBox.repaint();
    }
}

void LoadPresetContent::removeDeletedName (const juce::String& name)
{
    // Removes the name from the full list and filters again, so the row goes without a new scan of
    // the folder.
    allPresetNames.removeString (name);
    applyFilter();
}

void LoadPresetContent::dismissCallOut()
{
    // Does nothing when the list is not inside a call-out box.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

//==============================================================================
void LoadPresetContent::scrollToCurrentPreset()
{
    if (presetManager == nullptr)
        return;

    const auto i = filteredPresetNames.indexOf (presetManager->currentPresetName);
    auto* viewport = presetListBox.getViewport();

    if (i < 0 || viewport == nullptr)
        return;

    const auto v = viewport->getViewHeight();
    // Centres the current row. With a view 250 px high, row 10 at y 250 gives 250 - (250 - 25) / 2
    // = 138. The result is clamped between 0 and the last full view, rows × 25 - 250, so it relies
    // on the 25 px row height set above.
    const auto y = presetListBox.getRowPosition (i, true).getY() - (v - 25) / 2;
    const auto maxY = juce::jmax (0, filteredPresetNames.size() * 25 - v);

    viewport->setViewPosition (0, juce::jlimit (0, maxY, y));
}
