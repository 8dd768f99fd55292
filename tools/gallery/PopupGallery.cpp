/*
 * Writes twice-size pictures of the LFO settings window, with its defaults and then with its
 * processor fields and parameters changed, and of the formant debug panel, whole, as two header
 * crops and with both apply-to-all toggles on.
 */
#include "Gallery.h"

#include "editor/LFOSettingsWindow.h"
#include "formant_editor/DebugPanel.h"

#include "DefaultLookScope.h"
#include "RenderHarness.h"

void Gallery::writePopups (const juce::File& dir)
{
    auto save = [&] (juce::Component& c, const juce::String& name, juce::Rectangle<int> area = {})
    {
        Gallery::save (snapshot (c, 2.0f, area), dir.getChildFile (name));
    };

    const DefaultLookScope look;
    RenderHarness h;
    auto& p = h.p();

    {
        LFOSettings lfo (p);
        save (lfo, "lfo_defaults@2x.png");

        p.isLfoEnv = true;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        p.vowelAmountMultuplier = 3;
        p.formantAmountMultiplier = 4;
        p.lfoPhase = 1024.0f;
        p.lfoEnvReleaseTimeMs = 5000.0f;
        RenderHarness::set (p.lfoKbResetParam, 1.0f);
        RenderHarness::set (p.lfoAmountParam, -40.0f);
        // The window is synced after every change, so this picture shows the new values and not
        // those it read when it was built.
        lfo.syncFromProcessor();
        save (lfo, "lfo_all_on_negative@2x.png");
    }

    juce::Slider vowelSlider;
    vowelSlider.setRange (0.0, 800.0, 1.0);
    vowelSlider.setValue (400.0);
    DebugPanel panel (p, vowelSlider);
    save (panel, "formants@2x.png");
    save (panel, "formants_header_left@2x.png", { 0, 0, 560, 60 });
    // The two crops span 0 to 560 and 544 to 1104 px, so they overlap by 16 px.
    save (panel, "formants_header_right@2x.png", { 544, 0, 560, 60 });

    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    panel.applyToAllFormantsToggle.setToggleState (true, juce::sendNotificationSync);
    save (panel, "formants_apply_all@2x.png");
}
