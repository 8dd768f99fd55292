/*
 * Checks on a private X display that a real pointer click at the centre of each showing control of
 * the editor reaches that control. The editor is put on the desktop, and the test waits for its
 * native window to become viewable. Then, for each of twelve panel states, it gathers the showing
 * controls with collectControls and clicks each one through X11Pointer. ClickWitness is attached
 * as a mouse listener on the editor and all its children: it records which component took the
 * press and counts releases, and the test waits for that count to grow. After each click, menus,
 * modal components and pop-up windows are closed before the state is entered again for the next
 * control.
 */
#include "EditorHarness.h"
#include "PrivateDisplay.h"
#include "X11Pointer.h"
#include "X11WindowProbe.h"

#include "presets/ClickableLabel.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace
{
    /** Sees every mouse event of the editor and its children, and which component took it. */
    struct ClickWitness : juce::MouseListener
    {
        // Reset to null before each click, so a press left over from an earlier click cannot pass
        // for a hit on the current control.
        void mouseDown (const juce::MouseEvent& e) override { pressed = e.eventComponent; }
        // The release count only ever grows; a click counts as finished once it passes the value
        // it had just before that click.
        void mouseUp (const juce::MouseEvent&) override { ++releases; }

        juce::Component* pressed = nullptr;
        int releases = 0;
    };

    // These four kinds are taken as clickable controls. Any other component is searched for
    // controls among its children.
    bool isControl (juce::Component& c)
    {
        return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
               || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<ClickableLabel*> (&c) != nullptr;
    }

    /** The showing controls; the parts of a control (a box's label, a knob's read-out) are its own. */
    void collectControls (juce::Component& parent, std::vector<juce::Component*>& controls)
    {
        // Only direct children are read here; deeper components are reached by the recursion
        // below.
        for (auto* child : parent.getChildren())
        {
            // isShowing is false for anything inside a hidden parent, so skipping here drops the
            // hidden subtree too.
            if (! child->isShowing())
                continue;

            // A control is taken whole and not searched further, so its own parts get no click of
            // their own. A press landing on one of them is accepted later through isParentOf.
            if (isControl (*child))
                controls.push_back (child);
            else
                collectControls (*child, controls);
        }
    }

    // Builds text for failure messages: type, shown text, bounds and parent type. A null
    // component, meaning no press was seen, reads "nothing".
    juce::String describe (juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";

        juce::String text;
        if (auto* button = dynamic_cast<juce::Button*> (c))
            text = button->getButtonText();
        else if (auto* box = dynamic_cast<juce::ComboBox*> (c))
            text = box->getText();
        else if (auto* label = dynamic_cast<juce::Label*> (c))
            text = label->getText();

        // typeid names are whatever the compiler's runtime type information reports, and they are
        // only used for reading. A component with no parent shows "-".
        return juce::String (typeid (*c).name()) + " \"" + text + "\" at " + c->getBounds().toString()
               + " in " + (c->getParentComponent() != nullptr ? juce::String (typeid (*c->getParentComponent()).name()) : "-");
    }

    // source and bendDestination are combo-box item ids, passed to setSelectedId as they stand.
    struct PanelState
    {
        const char* name;
        bool modulationOpen;
        int source, bendDestination;
        bool detuneOpen;
    };
}

// A click at the centre of each control of the editor, made by the X server as a real mouse
// makes it, reaches that control: no label, mark or neighbour lying over it takes the click.
TEST (EditorPointer, AClickAtTheCentreOfEachControlReachesThatControl)
{
    // Without a private display the test returns early and counts as passed.
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;

    EditorFixture f;
    auto& e = f.e;
    int linkClicks = 0;
    // Replacing the click action means clicks on the link are counted and nothing else runs.
    e.webButton.onClick = [&] { ++linkClicks; }; // the test opens no web browser

    e.setTopLeftPosition (40, 40);
    e.addToDesktop (0);
    e.setVisible (true);
    // Clicks from the X server can only land once the window is mapped and viewable, so nothing is
    // clicked before that; the wait gives up after the helper's limit of 20000.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (e)); }, 20000));

    ClickWitness witness;
    // Passing true makes the witness hear the events of every child as well, so a press on any
    // part of the editor is recorded.
    e.addMouseListener (&witness, true);

    std::vector<PanelState> states;
    // Six panel settings, each tried first with the detune panel closed and then with it open,
    // giving twelve states.
    for (bool detuneOpen : { false, true })
    {
        states.push_back ({ "panels closed", false, 1, 1, detuneOpen });
        states.push_back ({ "Velocity", true, 1, 1, detuneOpen });
        states.push_back ({ "M. Wheel", true, 2, 1, detuneOpen });
        states.push_back ({ "A. Touch", true, 3, 1, detuneOpen });
        states.push_back ({ "P. Bend to Pitch", true, 4, 1, detuneOpen });
        states.push_back ({ "P. Bend to Formant", true, 4, 2, detuneOpen });
    }

    // Sets both boxes synchronously, then flips each panel button only when its toggle state
    // differs from the wanted one.
    const auto enter = [&] (const PanelState& s)
    {
        e.modSourceBox.setSelectedId (s.source, juce::sendNotificationSync);
        e.pitchBendDestBox.setSelectedId (s.bendDestination, juce::sendNotificationSync);
        if (e.leftPanelButton.getToggleState() != s.modulationOpen)
            e.leftPanelButton.setToggleState (s.modulationOpen, juce::sendNotificationSync);
        if (e.rightPanelButton.getToggleState() != s.detuneOpen)
            e.rightPanelButton.setToggleState (s.detuneOpen, juce::sendNotificationSync);
    };

    // What a click opened (menus, the preset list, pop-up windows) goes away before the next one.
    const auto closeWhatTheClickOpened = [&]
    {
        // Messages the click posted run first, so whatever they open exists before it is closed.
        pumpPendingMessages();
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        // Cancelling can finish later, so the loop is pumped until no modal component remains.
        pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 20000);

        auto& bar = e.presetManager;
        // The casts give the list a single element type. Windows that were never created are null
        // and are skipped; the others are only hidden.
        for (juce::Component* window : { (juce::Component*) e.lfoSettingsWindow.get(), (juce::Component*) e.formantEditorWindow.get(),
                                         (juce::Component*) bar.saveWindow.get(), (juce::Component*) bar.initWindow.get(),
                                         (juce::Component*) bar.deleteWindow.get(), (juce::Component*) bar.importExportWindow.get() })
            if (window != nullptr)
                window->setVisible (false);
    };

    for (const auto& state : states)
    {
        SCOPED_TRACE (juce::String (state.name) + (state.detuneOpen ? ", detune panel open" : ""));
        enter (state);

        std::vector<juce::Component*> controls;
        // Controls are gathered once per state, after entering it, so only those showing in that
        // state are clicked.
        collectControls (e, controls);

        for (auto* control : controls)
        {
            // The previous click may have changed a box or toggled a panel, so the state is
            // entered again. A control hidden as a result is skipped.
            enter (state);
            if (! control->isShowing())
                continue;

            const auto target = describe (control);
            SCOPED_TRACE (target);
            // Screen coordinates are needed, because X places the pointer on the screen. For
            // example, screen bounds (100, 50, 40, 20) give a centre of (120, 60).
            const auto centre = control->getScreenBounds().getCentre();
            const auto before = witness.releases;
            witness.pressed = nullptr;

            X11Pointer::clickAt (centre);
            // The click has arrived once a release beyond the earlier count is seen.
            const bool arrived = X11Pointer::pumpEventsUntil (e, [&] { return witness.releases > before; }, 20000);
            EXPECT_TRUE (arrived) << "the click at " << centre.toString() << " reached no part of the editor";

            if (arrived)
            {
                // A press on the control itself or on any of its descendants, such as a slider's
                // text box, counts as reaching it.
                EXPECT_TRUE (witness.pressed == control || control->isParentOf (witness.pressed))
                    << "the click at " << centre.toString() << " was taken by " << describe (witness.pressed);
            }

            closeWhatTheClickOpened();
        }
    }

    // Twelve states times one click each on the link, which holds when the link is showing in
    // every state.
    EXPECT_EQ (linkClicks, 2 * 6) << "a click on the web link runs its action";
    e.removeMouseListener (&witness);
}
