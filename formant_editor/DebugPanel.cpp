/*
 * Edits a table of formant values for the processor's current voice type and the vowel being
 * edited, and lets the user choose the processor's vowel order from five presets. The vowel
 * buttons, the host's vowel position parameter and the shared vowel slider stay in step: each of
 * them sets selectedVowelIndex, which, together with processor.vowelOrder, picks the vowel whose
 * values fill the fifteen sliders. Moving a slider writes to the table either directly or, with an
 * apply-to-all toggle on, through applyFormantEdit with ratios against lastSliderValues. The panel
 * has no timer of its own, so after the processor changes the owner calls syncFromProcessor or
 * setVowelPosition.
 */
#include "formant_editor/DebugPanel.h"

#include "editor/EditorTexts.h"
#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"
#include "engine/PluginProcessor.h"
#include "formant_editor/DebugSliderLookAndFeel.h"
#include "formant_editor/FormantTableExport.h"

namespace
{
    // Fixed size, applied once at the end of the constructor.
    constexpr int panelWidth = 1104;
    constexpr int panelHeight = 394;

    // One preset vowel order: ids[i] is the vowel id at position i, compared entry by entry with
    // processor.vowelOrder.
    struct VowelOrderSet
    {
        int ids[5];
        const char* text; // the letters of positions 4 down to 0, as the buttons read left to right
    };

    // Combo item s + 1 is preset s; for example, preset 1 puts vowel id 2 at position 0 and id 4
    // at position 4.
    const VowelOrderSet vowelOrderSets[] = {
        { { 0, 1, 2, 3, 4 }, "U, A, E, I, O" },
        { { 2, 3, 1, 0, 4 }, "U, O, I, A, E" },
        { { 4, 2, 1, 3, 0 }, "O, A, I, E, U" },
        { { 1, 2, 3, 0, 4 }, "U, O, A, E, I" },
        { { 3, 4, 1, 2, 0 }, "O, E, I, U, A" },
    };

    struct SliderSpec
    {
        double minimum, maximum, interval;
        int decimals;
    };

    // Range, step and decimals per slider row r. The gain minimum is the float 0.0001f widened to
    // double, so a table value of 0.0001f lands exactly on the minimum rather than just below it.
    const SliderSpec sliderSpecs[3] = {
        { 20.0, 20000.0, 1.0, 0 },
        { (double) 0.0001f, 1.0, 0.00001, 2 },
        { 1.0, 50.0, 0.0001, 2 },
    };

    const juce::Colour highlightColour (0xffffff00);

    // A stored state may hold anything; the tables are only ever indexed with 0..4.
    int tableIndex (int value) { return juce::jlimit (0, 4, value); }

    // How long the export result text stays on the button before it reads "Export Table" again.
    constexpr int exportMessageMs = 1400;
}

//==============================================================================
DebugPanel::DebugPanel (Torvin_HalcyraAudioProcessor& p, juce::Slider& slider)
    : processor (p),
      vowelSlider (slider),
      backgroundImage (loadEmbeddedImage ("debug_bg_jpg"))
{
    for (auto* label : { &voiceTypeLabel, &vowelsLabel })
    {
        addAndMakeVisible (*label);
        label->setJustificationType (juce::Justification::centredRight);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffd3d3d3));
    }

    addAndMakeVisible (voiceTypeBox);
    // Combo item ids start at 1 because JUCE reserves id 0 for no selection.
    for (int t = 0; t < 5; ++t)
        voiceTypeBox.addItem (EditorTexts::voiceTypeNames[t], t + 1);
    // Without a notification, so building the panel doesn't write processor.voiceType.
    voiceTypeBox.setSelectedId (voiceTypeIndex() + 1, juce::dontSendNotification);
    voiceTypeBox.onChange = [this] { voiceTypeChanged(); };

    // Radio group 1 keeps one vowel button on; button i edits the vowel at position i.
    for (int i = 0; i < 5; ++i)
    {
        auto& button = vowelButtons[(size_t) i];
        addAndMakeVisible (button);
        button.setClickingTogglesState (true);
        button.setRadioGroupId (1);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff0000ff));
        button.onClick = [this, i] { selectVowel (i); };
    }

    addAndMakeVisible (resetVowelButton);
    resetVowelButton.onClick = [this] { resetVowel(); };

    addAndMakeVisible (applyToAllVowelsToggle);
    // The toggles only set flags; paint draws the highlights from them.
    applyToAllVowelsToggle.onClick = [this]
    {
        applyToAllVowels = applyToAllVowelsToggle.getToggleState();
        repaint();
    };
    addAndMakeVisible (applyToAllFormantsToggle);
    applyToAllFormantsToggle.onClick = [this]
    {
        applyToAllFormants = applyToAllFormantsToggle.getToggleState();
        repaint();
    };
    for (auto* label : { &applyToAllVowelsLabel, &applyToAllFormantsLabel })
    {
        addAndMakeVisible (*label);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setFont (juce::Font (13.0f, juce::Font::plain));
    }

    addAndMakeVisible (vowelOrderBox);
    for (int s = 0; s < 5; ++s)
        vowelOrderBox.addItem (vowelOrderSets[s].text, s + 1);
    vowelOrderBox.setSelectedId (getVowelOrderSetIndex() + 1, juce::dontSendNotification);
    vowelOrderBox.onChange = [this] { vowelOrderSetChanged(); };

    refreshVowelButtons();

    for (int i = 0; i < 5; ++i)
    {
        auto& column = formantColumns[(size_t) i];
        addAndMakeVisible (column.title);
        column.title.setJustificationType (juce::Justification::centred);
        column.title.setFont (juce::Font (14.0f, juce::Font::bold));

        for (int r = 0; r < 3; ++r)
        {
            auto& label = column.label (r);
            addAndMakeVisible (label);
            label.setJustificationType (juce::Justification::centred);

            auto& s = column.slider (r);
            const auto& spec = sliderSpecs[r];
            addAndMakeVisible (s);
            s.setSliderStyle (juce::Slider::LinearVertical);
            s.setRange (spec.minimum, spec.maximum, spec.interval);
            s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
            s.setNumDecimalPlacesToDisplay (spec.decimals);
            s.onValueChange = [this, i, r] { formantSliderChanged (i, r); };
        }

        column.title.setText ("F" + juce::String (i + 1), juce::dontSendNotification);
    }

    // The export is offered to the user: it is the way to take edits over as factory values.
    addAndMakeVisible (exportButton);
    exportButton.onClick = [this] { exportClicked(); };

    // selectVowelFromSlider must run before refreshSliders, because editedVowelId reads
    // selectedVowelIndex.
    selectVowelFromSlider();
    refreshSliders();
    vowelOrderBox.setSelectedId (getVowelOrderSetIndex() + 1, juce::dontSendNotification);
    voiceTypeBox.setSelectedId (voiceTypeIndex() + 1, juce::dontSendNotification);
    selectVowelFromSlider();
    refreshVowelButtons();

    setSize (panelWidth, panelHeight);

    // Installed after the children exist; the destructor clears it so the panel no longer refers
    // to it once the unique_ptr deletes it.
    sliderLookAndFeel = std::make_unique<DebugSliderLookAndFeel>();
    setLookAndFeel (sliderLookAndFeel.get());
}

DebugPanel::~DebugPanel()
{
    setLookAndFeel (nullptr);
}

//==============================================================================
int DebugPanel::voiceTypeIndex() const      { return tableIndex (processor.voiceType.load()); }
// Stored order values are clamped to 0..4 before indexing any table.
int DebugPanel::vowelIdAt (int position) const { return tableIndex (processor.vowelOrder[(size_t) position].load()); }
int DebugPanel::editedVowelId() const       { return vowelIdAt (selectedVowelIndex); }

// Falls back to position 0 when no position holds the id.
int DebugPanel::positionOfVowel (int vowelId) const
{
    for (int i = 0; i < 5; ++i)
        if (vowelIdAt (i) == vowelId)
            return i;

    return 0;
}

// Rounds a slider position (0..800) to the nearest multiple of 200: 290 gives (390 / 200) = 1 and
// 300 gives 2. It then returns the first position that holds the same vowel, so with duplicate ids
// in the order the earlier button wins.
int DebugPanel::buttonForPosition (int position) const
{
    const int index = juce::jlimit (0, 4, (position + 100) / 200);
    return positionOfVowel (vowelIdAt (index));
}

// Compares the raw stored values, so an order that matches no preset shows preset 0.
int DebugPanel::getVowelOrderSetIndex() const
{
    for (int s = 0; s < 5; ++s)
    {
        bool matches = true;
        for (int i = 0; i < 5 && matches; ++i)
            matches = processor.vowelOrder[(size_t) i].load() == vowelOrderSets[s].ids[i];

        if (matches)
            return s;
    }

    return 0;
}

//==============================================================================
void DebugPanel::selectVowelFromSlider()
{
    // The vowel slider runs in reverse: a value of 800 is position 0, and 600 gives position 200,
    // which is button 1.
    selectedVowelIndex = buttonForPosition ((int) (800.0 - vowelSlider.getValue()));
    vowelButtons[(size_t) selectedVowelIndex].setToggleState (true, juce::dontSendNotification);
}

// Unchanged selection returns early so that the sliders and lastSliderValues are not reloaded.
void DebugPanel::setVowelPosition (int position)
{
    const int button = buttonForPosition (position);
    if (button == selectedVowelIndex)
        return;

    selectedVowelIndex = button;
    vowelButtons[(size_t) button].setToggleState (true, juce::dontSendNotification);
    refreshSliders();
}

void DebugPanel::selectVowel (int index)
{
    selectedVowelIndex = index;
    // Normalised over 800: index 2 sends 400 / 800 = 0.5 to the host, and the slider gets 800 -
    // 400 = 400 without notifying its listeners.
    processor.vowelPosParam->setValueNotifyingHost ((float) (200 * index) / 800.0f);
    vowelSlider.setValue (800.0 - 200.0 * index, juce::dontSendNotification);
    refreshSliders();
}

void DebugPanel::refreshVowelButtons()
{
    // Compared first: the editor's every tick relabels, and an unchanged letter costs no new string.
    for (int i = 0; i < 5; ++i)
        if (const char* letter = EditorTexts::vowelLetters[vowelIdAt (i)]; vowelButtons[(size_t) i].getButtonText() != letter)
            vowelButtons[(size_t) i].setButtonText (letter);

    // Optional callback, run on every relabel.
    if (onVowelOrderChanged)
        onVowelOrderChanged();

    refreshSliders();
}

void DebugPanel::selectVowelOrderSet (int setIndex)
{
    // Stores the preset's ids into the processor's atomics, position by position.
    for (int i = 0; i < 5; ++i)
        processor.vowelOrder[(size_t) i] = vowelOrderSets[setIndex].ids[i];

    refreshVowelButtons();
}

void DebugPanel::refreshSliders()
{
    // The voice type and the edited vowel pick the table slice; lastSliderValues records the
    // values shown so that the next edit can form a ratio against them.
    const int t = voiceTypeIndex(), v = editedVowelId();

    for (int j = 0; j < 5; ++j)
    {
        for (int p = 0; p < 3; ++p)
        {
            const float value = formantsTable.get (t, v, j, p);
            formantColumns[(size_t) j].slider (p).setValue ((double) value, juce::dontSendNotification);
            lastSliderValues[j][p] = value;
        }
    }
}

void DebugPanel::writeFormantFromSliders (int column)
{
    const int t = voiceTypeIndex(), v = editedVowelId();
    auto& c = formantColumns[(size_t) column];
    const float values[3] = { (float) c.freqSlider.getValue(), (float) c.gainSlider.getValue(), (float) c.qSlider.getValue() };

    // Neither toggle on: only this column's three values of the edited vowel are written.
    if (! applyToAllVowels && ! applyToAllFormants)
    {
        for (int p = 0; p < 3; ++p)
            writeFormantValue (FormantsTableLayout::index (t, v, column, p), values[p]);
    }
    else
    {
        // Each ratio is the new value over the last one shown: frequency 500 moved to 550 gives
        // 1.1. A previous value of 0 or below gives ratio 1, so no division by zero happens.
        float ratios[3];
        for (int p = 0; p < 3; ++p)
        {
            const float previous = lastSliderValues[column][p];
            ratios[p] = previous > 0.0f ? values[p] / previous : 1.0f;
        }

        applyFormantEdit (t, v, column, values[0], values[1], values[2], ratios[0], ratios[1], ratios[2],
                          applyToAllVowels, applyToAllFormants);
    }

    // Later ratios are taken against these values, not against the original ones.
    for (int p = 0; p < 3; ++p)
        lastSliderValues[column][p] = values[p];
}

void DebugPanel::reloadOtherSliders (int column, int parameter)
{
    // The other sliders are reloaded only with apply to all formants on. The moved slider is left
    // alone, so its drag isn't interrupted.
    if (! applyToAllFormants)
        return;

    const int t = voiceTypeIndex(), v = editedVowelId();

    for (int j = 0; j < 5; ++j)
        for (int r = 0; r < 3; ++r)
            if (j != column || r != parameter)
                formantColumns[(size_t) j].slider (r).setValue ((double) formantsTable.get (t, v, j, r),
                                                                juce::dontSendNotification);

    // Takes the table's values for every slider, including the moved one, as the base for the next
    // ratio.
    for (int j = 0; j < 5; ++j)
        for (int r = 0; r < 3; ++r)
            lastSliderValues[j][r] = formantsTable.get (t, v, j, r);
}

void DebugPanel::formantSliderChanged (int column, int parameter)
{
    writeFormantFromSliders (column);
    reloadOtherSliders (column, parameter);
}

// Copies the factory entries for all 5 formants and 3 parameters of the current voice type and
// vowel.
void DebugPanel::resetVowel()
{
    const int t = voiceTypeIndex(), v = editedVowelId();

    for (int f = 0; f < 5; ++f)
    {
        for (int p = 0; p < 3; ++p)
        {
            const int entry = FormantsTableLayout::index (t, v, f, p);
            writeFormantValue (entry, factoryFormantsTable[entry]);
        }
    }

    refreshSliders();
}

void DebugPanel::voiceTypeChanged()
{
    // Item ids 1..5 become voice types 0..4.
    processor.voiceType = voiceTypeBox.getSelectedId() - 1;
    refreshSliders();
}

void DebugPanel::vowelOrderSetChanged()
{
    selectVowelOrderSet (vowelOrderBox.getSelectedId() - 1);
}

// The toggles are set without notification, so their onClick handlers don't run; repaint removes
// the highlights.
void DebugPanel::clearApplyToAll()
{
    applyToAllVowels = false;
    applyToAllFormants = false;
    applyToAllVowelsToggle.setToggleState (false, juce::dontSendNotification);
    applyToAllFormantsToggle.setToggleState (false, juce::dontSendNotification);
    repaint();
}

// Brings the combos, the selected button and the sliders in line with the processor's current
// state.
void DebugPanel::syncFromProcessor()
{
    vowelOrderBox.setSelectedId (getVowelOrderSetIndex() + 1, juce::dontSendNotification);
    voiceTypeBox.setSelectedId (voiceTypeIndex() + 1, juce::dontSendNotification);
    selectVowelFromSlider();
    refreshVowelButtons();
}

void DebugPanel::exportClicked()
{
    // Say how it went for a moment, so that a failed export never passes for a written one.
    exportButton.setButtonText (exportTable() ? "Table Exported" : "Export Failed");

    // The SafePointer turns the delayed callback into a no-op if the panel has been deleted by
    // then.
    juce::Timer::callAfterDelay (exportMessageMs, [safeThis = juce::Component::SafePointer<DebugPanel> (this)]
    {
        if (safeThis != nullptr)
            safeThis->exportButton.setButtonText ("Export Table");
    });
}

//==============================================================================
void DebugPanel::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawImageCentred (g, backgroundImage, (float) getWidth() * 0.5f, (float) getHeight() * 0.5f, 1.0f);
    }

    g.setColour (highlightColour);

    // Painted by the parent before its children draw, so each highlight shows as a rim around its
    // button.
    if (applyToAllVowels)
        for (auto& button : vowelButtons)
            g.fillRoundedRectangle (button.getBounds().toFloat().expanded (1.5f), 5.0f);

    if (applyToAllFormants)
    {
        for (auto& column : formantColumns)
        {
            auto& title = column.title;
            // Measured in the font the label really draws.
            const auto font = getLookAndFeel().getLabelFont (title);
            // Width of the title text plus 10 pixels, so the frame sits just around the "F" label
            // rather than the full label width.
            const float tw = std::ceil (font.getStringWidthFloat (title.getText())) + 10.0f;
            g.drawRect (juce::Rectangle<float> ((float) title.getX() + (float) title.getWidth() * 0.5f - tw * 0.5f,
                                                (float) title.getY() - 2.0f, tw, (float) title.getHeight()),
                        1.5f);
        }
    }
}

void DebugPanel::resized()
{
    const int w = getWidth();

    resetVowelButton.setBounds (20, 10, 110, 24);
    vowelOrderBox.setBounds (resetVowelButton.getRight() + 10, 10, 140, 24);
    // 104 wide rather than 120: just room for its text, stopping short of the "Vowels :" caption.
    exportButton.setBounds (vowelOrderBox.getRight() + 10, 10, 104, 24);
    voiceTypeLabel.setBounds (w - 205, 10, 93, 24);
    voiceTypeBox.setBounds (w - 110, 10, 90, 24);

    // c anchors the vowel row. Buttons go right to left from c + 152 (button 0) down to c (button
    // 4), matching the left-to-right order of each preset's text.
    const int c = (w - 184) / 2;
    vowelsLabel.setBounds (c - 94, 10, 93, 24);
    for (int i = 0; i < 5; ++i)
        vowelButtons[(size_t) i].setBounds (c + 152 - 38 * i, 10, 32, 24);

    applyToAllVowelsToggle.setBounds (c + 210, 7, 22, 22);
    applyToAllVowelsLabel.setBounds (c + 232, 1, 130, 34);
    applyToAllFormantsToggle.setBounds (c + 210, 33, 22, 22);
    applyToAllFormantsLabel.setBounds (c + 232, 33, 130, 22);

    for (int i = 0; i < 5; ++i)
    {
        auto& column = formantColumns[(size_t) i];
        // Columns are 218 pixels apart, and each has its three sliders 66 pixels apart under a
        // 192-pixel title.
        const int x0 = 20 + 218 * i;
        column.title.setBounds (x0, 60, 192, 18);

        for (int r = 0; r < 3; ++r)
        {
            column.label (r).setBounds (x0 + 66 * r, 78, 60, 16);
            column.slider (r).setBounds (x0 + 66 * r, 94, 60, 280);
        }
    }
}
