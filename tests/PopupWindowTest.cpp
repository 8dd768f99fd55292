#include "EditorHarness.h"
#include "PresetTestSupport.h"
#include "PrivateDisplay.h"
#include "ReadableFailures.h"
#include "StandInHost.h"
#include "RenderHarness.h"
#include "WriteCounter.h"
#include "X11Pointer.h"
#include "X11WindowProbe.h"

#include "editor/LFOSettingsWindow.h"
#include "formant_editor/DebugPanelWindow.h"
#include "platform/OwnerWindow.h"
#include "presets/PresetDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace StandInHost;

namespace
{
    /** A stand-in for a host: a top-level window with the editor embedded in it as a
        child native window, the way a plug-in host shows an editor. */
    struct FakeHost
    {
        FakeHost()
        {
            hostWindow.setSize (400, 300);
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);

            editor.setSize (200, 100);
            editor.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
            editor.setVisible (true);
            editor.addAndMakeVisible (insideEditor);
            insideEditor.setBounds (10, 10, 50, 20);
        }

        juce::Component hostWindow, editor, insideEditor;
    };

    struct PlainPopup : juce::DocumentWindow
    {
        explicit PlainPopup (bool onDesktop)
            : DocumentWindow ("Popup", juce::Colours::grey, DocumentWindow::closeButton, onDesktop)
        {
            setUsingNativeTitleBar (true);
            setSize (120, 80);
            if (onDesktop)
                setVisible (true);
        }
    };
}

TEST (OwnerWindow, PopupBecomesTransientForTheTopLevelWindowHoldingTheOwner)
{
    FakeHost host;
    const auto hostWindowId = X11WindowProbe::nativeWindowOf (host.hostWindow);
    const auto editorWindowId = X11WindowProbe::nativeWindowOf (host.editor);
    ASSERT_NE (hostWindowId, 0u);
    ASSERT_NE (editorWindowId, 0u);
    // The fixture really embeds: the editor's X window is a child of the host's.
    ASSERT_EQ (X11WindowProbe::parentOf (editorWindowId), hostWindowId);

    struct Case { const char* name; juce::Component* owner; };
    const Case cases[] = {
        { "the editor itself", &host.editor },
        { "a component inside the editor", &host.insideEditor },
        { "the host's top-level window", &host.hostWindow },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlainPopup popup (true);
        const auto popupWindowId = X11WindowProbe::nativeWindowOf (popup);
        ASSERT_NE (popupWindowId, 0u);
        EXPECT_EQ (X11WindowProbe::transientForOf (popupWindowId), 0u);

        popup.toFront (true);
        setOwnerWindow (&popup, c.owner);
        EXPECT_EQ (X11WindowProbe::transientForOf (popupWindowId), hostWindowId);

        // Hidden by its close button and shown again the way the editor does it: same owner.
        popup.closeButtonPressed();
        popup.setVisible (true);
        popup.toFront (true);
        setOwnerWindow (&popup, c.owner);
        EXPECT_EQ (X11WindowProbe::nativeWindowOf (popup), popupWindowId);
        EXPECT_EQ (X11WindowProbe::transientForOf (popupWindowId), hostWindowId);
    }
}

TEST (OwnerWindow, WithoutANativeWindowOnEitherSideNothingChanges)
{
    FakeHost host;

    // An owner that is on no desktop, directly or through a parent.
    juce::Component detached;
    detached.setSize (50, 50);
    PlainPopup popup (true);
    const auto popupWindowId = X11WindowProbe::nativeWindowOf (popup);
    setOwnerWindow (&popup, &detached);
    EXPECT_EQ (X11WindowProbe::transientForOf (popupWindowId), 0u);

    setOwnerWindow (&popup, nullptr);
    EXPECT_EQ (X11WindowProbe::transientForOf (popupWindowId), 0u);

    // A pop-up that is not on the desktop has no window to mark; neither side is touched.
    PlainPopup offDesktop (false);
    ASSERT_EQ (offDesktop.getPeer(), nullptr);
    setOwnerWindow (&offDesktop, &host.editor);
    setOwnerWindow (nullptr, &host.editor);
    EXPECT_EQ (X11WindowProbe::transientForOf (X11WindowProbe::nativeWindowOf (host.hostWindow)), 0u);
    EXPECT_EQ (offDesktop.getPeer(), nullptr);
}

// A pop-up is built complete but hidden and off the desktop: a window manager takes a window's
// place and size from when it first maps, so it goes on the desktop only when shown in its place.
TEST (PopupWindows, BuiltHiddenFixedSizeShownInItsPlaceAndCloseOnlyHides)
{
    RenderHarness h;
    juce::Slider vowelSlider;
    vowelSlider.setRange (0.0, 800.0, 1.0);

    struct Case
    {
        const char* title;
        std::function<std::unique_ptr<HidingWindow>()> make;
        int contentWidth, contentHeight;
        juce::Colour background;
    };

    const Case cases[] = {
        { "LFO Settings", [&] { return std::unique_ptr<HidingWindow> (makeLfoSettingsWindow (h.p())); },
          325, 214, juce::Colour (0xff555555) },
        { "Edit Formants", [&] { return std::unique_ptr<HidingWindow> (std::make_unique<DebugPanelWindow> (h.p(), vowelSlider)); },
          1104, 394, juce::Colour (0xff808080) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        auto window = c.make();
        EXPECT_EQ (window->getName(), juce::String (c.title));
        EXPECT_FALSE (window->isVisible());
        EXPECT_FALSE (window->isOnDesktop());
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getBackgroundColour(), c.background);
        auto* content = window->getContentComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getWidth(), c.contentWidth);
        EXPECT_EQ (content->getHeight(), c.contentHeight);
        EXPECT_EQ (window->getWidth(), c.contentWidth);
        EXPECT_EQ (window->getHeight(), c.contentHeight);

        const juce::Rectangle<int> place (120, 90, c.contentWidth, c.contentHeight);
        window->showAt (place, nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (window->getBounds(), place);

        window->closeButtonPressed();
        EXPECT_FALSE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (window->getContentComponent(), content);

        window->showAgain (nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getBounds(), place);
        EXPECT_EQ (window->getContentComponent(), content);
    }
}

namespace
{
    /** The ancestor whose parent is the root: under a reparenting manager, its frame. */
    unsigned long childOfTheRootHolding (unsigned long window)
    {
        while (window != 0 && X11WindowProbe::parentOf (X11WindowProbe::parentOf (window)) != 0)
            window = X11WindowProbe::parentOf (window);
        return window;
    }

    /** The window of the file chooser JUCE draws itself, once launched (it is modal). */
    juce::Component* juceFileChooserWindow()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }
}

TEST (OwnerWindow, UnderAReparentingWindowManagerPopupsAreTransientForTheHostsClientWindow)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    const PathWithoutNativeChoosers path;
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable());
    EditorInAHostWindow host;
    auto& e = host.f.e;
    const auto client = host.client();
    ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";
    // The manager has put a frame of its own between the host's window and the root.
    ASSERT_NE (childOfTheRootHolding (client), client);

    struct Case { const char* name; std::function<juce::Component*()> open; };
    const Case cases[] = {
        { "LFO Settings", [&] { e.openLfoSettings(); return e.lfoSettingsWindow.get(); } },
        { "Edit Formants", [&] { e.openFormantEditor(); return e.formantEditorWindow.get(); } },
        { "Init Preset", [&] { e.presetManager.showInitDialog(); return e.presetManager.initWindow.get(); } },
        { "Import chooser", [&] { e.presetManager.importPreset(); return juceFileChooserWindow(); } },
        { "Export chooser", [&] { e.presetManager.exportPreset(); return juceFileChooserWindow(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* popup = c.open();
        ASSERT_NE (popup, nullptr);
        const auto owner = X11WindowProbe::transientForOf (X11WindowProbe::nativeWindowOf (*popup));
        EXPECT_EQ (owner, client);
        EXPECT_TRUE (isManagedClient (owner)) << "WM_TRANSIENT_FOR names a window openbox does not manage";
    }
}

namespace
{
    /** Opens every pop-up window the editor has, and with modalOnesToo the preset list and a
        file chooser, which are modal. */
    void openPopups (InspectableEditor& e, bool modalOnesToo)
    {
        e.openLfoSettings();
        e.openFormantEditor();
        e.presetManager.showSaveDialog();
        e.presetManager.showInitDialog();
        e.presetManager.showDeleteDialog ("Some preset", {});
        e.presetManager.showImportExportDialog();

        if (modalOnesToo)
        {
            e.presetManager.showPresetList();
            e.presetManager.importPreset();
        }
    }

    /** The names of our windows other than the host's and the editor's that are shown to JUCE,
        or mapped on the screen; with shownAndOnScreen, those that are both. */
    juce::StringArray popupsOf (EditorInAHostWindow& host, bool shownAndOnScreen)
    {
        juce::StringArray names;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            if (c == &host.hostWindow || c == &host.pluginArea || c == &host.f.e)
                continue;

            const auto shown = c->isVisible();
            const auto onScreen = X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (*c));
            if (shownAndOnScreen ? (shown && onScreen) : (shown || onScreen))
                names.add (c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name()));
        }

        names.sort (true);
        return names;
    }

    std::string listed (const juce::StringArray& names) { return names.joinIntoString (", ").toStdString(); }
}

// A host may hide its plug-in window rather than close it, or the part of it that holds the
// editor. Pop-ups left on screen would belong to nothing the user can see: they go with it,
// and come back only when opened again. A window the manager minimises, or leaves on another
// desktop, is still the user's, and the manager brings its pop-ups back with it.
TEST (PopupWindows, HiddenWithTheHostsWindowAndBackOnlyWhenOpenedAgain)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    const PathWithoutNativeChoosers path;

    struct Case
    {
        const char* name;
        std::function<void (EditorInAHostWindow&)> away, back;
        bool popupsComeBack;
    };

    const Case cases[] = {
        { "the host hides its window",
          [] (EditorInAHostWindow& h) { h.hostWindow.setVisible (false); },
          [] (EditorInAHostWindow& h) { h.hostWindow.setVisible (true); }, false },
        { "the host hides its plug-in area in its window",
          [] (EditorInAHostWindow& h) { h.pluginArea.setVisible (false); },
          [] (EditorInAHostWindow& h) { h.pluginArea.setVisible (true); }, false },
        { "the window manager minimises it",
          [] (EditorInAHostWindow& h) { h.hostWindow.getPeer()->setMinimised (true); },
          [] (EditorInAHostWindow& h) { h.hostWindow.getPeer()->setMinimised (false); }, true },
        { "the window manager shows another desktop",
          [] (EditorInAHostWindow&) { X11WindowProbe::showDesktop (1); },
          [] (EditorInAHostWindow&) { X11WindowProbe::showDesktop (0); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorInAHostWindow host;
        auto& e = host.f.e;
        ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";

        // Where the manager makes the windows iconic, JUCE itself may end a modal pop-up (it
        // cancels a modal component that no longer shows): those cases keep to the windows.
        const auto modalOnesToo = ! c.popupsComeBack;
        openPopups (e, modalOnesToo);
        juce::StringArray all;
        ASSERT_TRUE (pumpMessagesUntil ([&] { all = popupsOf (host, true); return all.size() == (modalOnesToo ? 8 : 6); }, 10000))
            << "shown: " << listed (all);

        const auto stateBefore = PresetTestSupport::stateOf (host.f.processor);
        const WriteCounter notifications (host.f.processor);

        c.away (host);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! host.editorOnScreen(); }, 10000));

        if (c.popupsComeBack)
        {
            pumpMessages (300);   // several ticks of the editor's refresh
            EXPECT_EQ (listed (popupsOf (host, false)), listed (all)) << "the editor hid pop-ups the manager would bring back";
        }
        else
        {
            pumpMessagesUntil ([&] { return popupsOf (host, false).isEmpty(); }, 5000);
            EXPECT_EQ (listed (popupsOf (host, false)), "") << "left on screen or shown";
        }

        c.back (host);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return host.editorOnScreen(); }, 10000));

        if (c.popupsComeBack)
        {
            juce::StringArray shown;
            EXPECT_TRUE (pumpMessagesUntil ([&] { shown = popupsOf (host, true); return shown == all; }, 10000))
                << "back: " << listed (shown);
        }
        else
        {
            pumpMessages (300);
            EXPECT_EQ (listed (popupsOf (host, false)), "") << "came back by themselves";

            e.openLfoSettings();
            EXPECT_TRUE (pumpMessagesUntil ([&] { return listed (popupsOf (host, true)) == "LFO Settings"; }, 10000))
                << "shown: " << listed (popupsOf (host, true));
        }

        // Hiding is no change to the sound or its settings.
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (host.f.processor), stateBefore));
        EXPECT_EQ (notifications.writes + notifications.otherChanges, 0);
    }
}

TEST (PopupWindows, KeptInsideTheUserAreaOfTheEditorsDisplayOnlyWhereTheyWouldNotFit)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    constexpr int editorWidth = 770, editorHeight = 360;

    // Where a window crosses an edge, it is moved just inside; on other axes it keeps its place.
    enum Expect { asPlaced, atLeft, atRight, atBottom };
    struct Case
    {
        const char* name;
        juce::Point<int> editorAt;
        Expect lfoX, lfoY, formantsX, formantsY, dialogX, dialogY;
    };

    const Case cases[] = {
        { "room on every side", area.getPosition() + juce::Point<int> (400, 100),
          asPlaced, asPlaced, asPlaced, asPlaced, asPlaced, asPlaced },
        { "editor at the left edge", area.getPosition() + juce::Point<int> (0, 100),
          asPlaced, asPlaced, atLeft, asPlaced, asPlaced, asPlaced },
        { "editor in the bottom right corner", area.getBottomRight() - juce::Point<int> (editorWidth, editorHeight),
          atRight, atBottom, atRight, atBottom, asPlaced, asPlaced },
        { "editor partly beyond the left edge", area.getPosition() + juce::Point<int> (-600, 100),
          atLeft, asPlaced, atLeft, asPlaced, atLeft, asPlaced },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f;
        auto& e = f.e;
        e.setTopLeftPosition (c.editorAt);
        e.openLfoSettings();
        e.openFormantEditor();
        e.presetManager.showInitDialog();

        const auto check = [&] (const char* what, juce::Component& window, juce::Point<int> placed, Expect x, Expect y)
        {
            SCOPED_TRACE (what);
            const auto bounds = window.getScreenBounds();
            EXPECT_EQ (bounds.getX(), x == atLeft ? area.getX() : x == atRight ? area.getRight() - bounds.getWidth() : placed.x);
            EXPECT_EQ (bounds.getY(), y == atBottom ? area.getBottom() - bounds.getHeight() : placed.y);
            EXPECT_TRUE (x == asPlaced || bounds.getX() != placed.x) << "the case does not push this window over the edge";
            EXPECT_TRUE (y == asPlaced || bounds.getY() != placed.y) << "the case does not push this window over the edge";
        };

        // Their own places: the LFO settings under the gear's left edge, "Edit Formants" centred
        // 40 px under "Advanced", a preset dialog centred on the editor at a third of its height.
        const auto gear = e.lfoSettingsButton.getScreenBounds();
        const auto advanced = e.advancedButton.getScreenBounds();
        auto& lfo = *e.lfoSettingsWindow;
        auto& formants = *e.formantEditorWindow;
        auto& dialog = *e.presetManager.initWindow;
        const auto editor = e.getScreenBounds();

        check ("LFO Settings", lfo, { gear.getX(), gear.getBottom() + 4 }, c.lfoX, c.lfoY);
        check ("Edit Formants", formants,
               { advanced.getX() + advanced.getWidth() / 2 - formants.getWidth() / 2, advanced.getBottom() + 40 },
               c.formantsX, c.formantsY);
        check ("Init Preset", dialog,
               { editor.getX() + editor.getWidth() / 2 - dialog.getWidth() / 2,
                 editor.getY() + editor.getHeight() / 3 - dialog.getHeight() / 2 },
               c.dialogX, c.dialogY);
    }
}

namespace
{
    /** Where the LFO settings of an editor belong: under the gear's left edge, 4 px below it,
        on the screen where the X server shows the editor. */
    juce::Rectangle<int> lfoSettingsPlace (InspectableEditor& e)
    {
        const auto editor = X11WindowProbe::screenAreaOf (X11WindowProbe::nativeWindowOf (e));
        const auto gear = e.getLocalArea (&e.lfoSettingsButton, e.lfoSettingsButton.getLocalBounds());
        return { editor.getX() + gear.getX(), editor.getY() + gear.getBottom() + 4, 325, 214 };
    }

    /** Each pop-up, opened again and again the way a user would, must open with its content at
        its place and at its size, owned by the host's window from the moment it maps. Under a
        window manager the place is the content's, not the frame's. */
    void everyPopupOpensInItsPlaceEveryTime (bool underAWindowManager)
    {
        const PathWithoutNativeChoosers path;
        EditorInAHostWindow host ({ 300, 150 });
        auto& e = host.f.e;
        auto& bar = e.presetManager;

        if (underAWindowManager)
            ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";
        else
            ASSERT_TRUE (pumpMessagesUntil ([&] { return host.editorOnScreen(); }, 10000));

        const auto client = (long) host.client();
        const auto editorWindow = X11WindowProbe::nativeWindowOf (e);

        // A place in the editor, on the screen where the X server shows the editor.
        const auto onScreen = [&] (juce::Rectangle<int> inEditor)
        {
            return inEditor + X11WindowProbe::screenAreaOf (editorWindow).getPosition();
        };
        const auto inEditor = [&] (juce::Component& c) { return e.getLocalArea (&c, c.getLocalBounds()); };

        // The places the editor gives its pop-ups: the LFO settings under the gear's left edge,
        // "Edit Formants" centred 40 px under "Advanced", a preset dialog centred on the editor
        // at a third of its height. JUCE's own chooser goes where JUCE puts it.
        const auto lfoPlace = [&] { return lfoSettingsPlace (e); };
        const auto formantsPlace = [&]
        {
            const auto advanced = inEditor (e.advancedButton);
            return onScreen ({ advanced.getCentreX() - 1104 / 2, advanced.getBottom() + 40, 1104, 394 });
        };
        const auto dialogPlace = [&] (int w, int h)
        {
            return [&, w, h] { return onScreen ({ e.getWidth() / 2 - w / 2, e.getHeight() / 3 - h / 2, w, h }); };
        };

        const auto hide = [] (juce::Component* window) { window->setVisible (false); };
        juce::Rectangle<int> chooserPlace;

        struct Case
        {
            const char* name;
            std::function<juce::Component*()> open;
            std::function<void (juce::Component*)> close;
            std::function<juce::Rectangle<int>()> place;
        };

        const Case cases[] = {
            { "LFO Settings", [&] { e.openLfoSettings(); return e.lfoSettingsWindow.get(); }, hide, lfoPlace },
            { "Edit Formants", [&] { e.openFormantEditor(); return e.formantEditorWindow.get(); }, hide, formantsPlace },
            { "Save Preset", [&] { bar.showSaveDialog(); return bar.saveWindow.get(); }, hide, dialogPlace (280, 130) },
            { "Rename Preset", [&] { bar.showRenameDialog ("Some preset"); return bar.saveWindow.get(); }, hide, dialogPlace (280, 130) },
            { "Init Preset", [&] { bar.showInitDialog(); return bar.initWindow.get(); }, hide, dialogPlace (260, 90) },
            { "Delete Preset", [&] { bar.showDeleteDialog ("Some preset", {}); return bar.deleteWindow.get(); }, hide, dialogPlace (260, 90) },
            { "Import / Export", [&] { bar.showImportExportDialog(); return bar.importExportWindow.get(); }, hide, dialogPlace (260, 90) },
            { "Import chooser",
              [&]
              {
                  bar.importPreset();
                  auto* box = juceFileChooserWindow();
                  if (box != nullptr)
                      chooserPlace = box->getScreenBounds();   // JUCE's place, before any event could move it
                  return box;
              },
              [&] (juce::Component*) { bar.hidePopups(); },
              [&] { return chooserPlace.getWidth() == 600 && chooserPlace.getHeight() == 500 ? chooserPlace : juce::Rectangle<int>(); } },
        };

        constexpr int openings = 20;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            for (int i = 0; i < openings; ++i)
            {
                SCOPED_TRACE ("opening " + std::to_string (i + 1));
                std::unique_ptr<BusyCores> busy;
                if (i % 2 == 1)
                    busy = std::make_unique<BusyCores>();

                const X11WindowProbe::MapWatch maps;
                auto* popup = c.open();
                ASSERT_NE (popup, nullptr);
                const auto window = X11WindowProbe::nativeWindowOf (*popup);
                ASSERT_NE (window, 0u);
                const auto expected = c.place();

                ASSERT_TRUE (pumpMessagesUntil ([&]
                {
                    return X11WindowProbe::isViewable (window)
                           && (! underAWindowManager || X11WindowProbe::hasFrameExtents (window));
                }, 10000)) << "never shown";

                // Long enough for the window manager and JUCE to have their say.
                pumpMessages (150);
                busy.reset();

                EXPECT_EQ (X11WindowProbe::screenAreaOf (window).toString(), expected.toString());
                EXPECT_EQ (maps.ownerWhenMapped (window), client) << "not owned by the host's window when it mapped";

                c.close (popup);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! X11WindowProbe::isViewable (window); }, 10000));

                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

TEST (PopupWindows, EveryPopupOpensInItsPlaceEveryTimeUnderAWindowManager)
{
    if (PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        everyPopupOpensInItsPlaceEveryTime (true);
}

TEST (PopupWindows, EveryPopupOpensInItsPlaceEveryTimeWithoutAWindowManager)
{
    if (PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        everyPopupOpensInItsPlaceEveryTime (false);
}

// Two editors in two host windows, as two instances in a DAW: each opens its pop-ups at its own
// place, whichever of them JUCE heard from last.
TEST (PopupWindows, TwoEditorsOpenTheirPopupsEachAtItsOwnPlace)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;

    EditorInAHostWindow first ({ 50, 50 }), second ({ 700, 400 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return first.editorOnScreen() && second.editorOnScreen(); }, 10000));

    for (auto* host : { &second, &first, &second })
    {
        auto& e = host->f.e;
        e.openLfoSettings();
        const auto window = X11WindowProbe::nativeWindowOf (*e.lfoSettingsWindow);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return X11WindowProbe::isViewable (window); }, 10000));
        EXPECT_EQ (X11WindowProbe::screenAreaOf (window).toString(), lfoSettingsPlace (e).toString())
            << "the editor in the host window at " << host->hostWindow.getPosition().toString();
        e.lfoSettingsWindow->closeButtonPressed();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! X11WindowProbe::isViewable (window); }, 10000));
    }
}

// Left open, a pop-up goes on being redrawn, clicked, raised, hidden and shown; JUCE then moves
// it again and again (after a few idle seconds it redraws from scratch and sets the bounds anew).
// Its content must stay exactly where it is, the click must reach what was clicked, and a move the
// program asks for must land where asked.
TEST (PopupWindows, AShownPopupStaysPutWhateverHappensToItUnderAWindowManager)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    EditorInAHostWindow host ({ 300, 150 });
    auto& e = host.f.e;
    auto& bar = e.presetManager;
    ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";

    struct Case
    {
        const char* name;
        std::function<juce::TopLevelWindow*()> open;
        bool keepsItsPlace;          // opened again, it comes back where it was (the preset dialogs are made anew)
        const char* closingButton;   // a button that closes it with one click, if it has one
    };

    const Case cases[] = {
        { "LFO Settings", [&] { e.openLfoSettings(); return e.lfoSettingsWindow.get(); }, true, nullptr },
        { "Edit Formants", [&] { e.openFormantEditor(); return e.formantEditorWindow.get(); }, true, nullptr },
        { "Save Preset", [&] { bar.showSaveDialog(); return bar.saveWindow.get(); }, false, "Cancel" },
        { "Init Preset", [&] { bar.showInitDialog(); return bar.initWindow.get(); }, false, "Cancel" },
        { "Import / Export", [&] { bar.showImportExportDialog(); return bar.importExportWindow.get(); }, false, nullptr },
    };

    // Longer than JUCE keeps an idle window's back buffer.
    constexpr int idleMs = 3500;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* popup = c.open();
        ASSERT_NE (popup, nullptr);
        const auto window = X11WindowProbe::nativeWindowOf (*popup);
        const auto area = [window] { return X11WindowProbe::screenAreaOf (window).toString(); };
        const auto settle = [&] (int ms) { X11Pointer::pumpEventsUntil (*popup, [] { return false; }, ms); };

        ASSERT_TRUE (X11Pointer::pumpEventsUntil (*popup, [&]
        {
            return X11WindowProbe::isViewable (window) && X11WindowProbe::hasFrameExtents (window);
        }, 10000)) << "never shown";
        settle (150);
        auto place = area();

        // Idle, then redrawn; idle, then clicked on a part that does nothing.
        settle (idleMs);
        popup->repaint();
        settle (300);
        EXPECT_EQ (area(), place) << "moved when redrawn after idling";

        settle (idleMs);
        X11Pointer::clickAt (screenPointOf (*popup, *popup, { 3, popup->getHeight() - 3 }));
        settle (300);
        EXPECT_EQ (area(), place) << "moved at a click after idling";

        popup->toFront (true);
        settle (300);
        EXPECT_EQ (area(), place) << "moved when brought to the front";

        // Hidden and opened again: back exactly where it was.
        if (c.keepsItsPlace)
        {
            popup->setVisible (false);
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (*popup, [&] { return ! X11WindowProbe::isViewable (window); }, 10000));
            ASSERT_EQ (c.open(), popup);
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (*popup, [&] { return X11WindowProbe::isViewable (window); }, 10000));
            settle (300);
            EXPECT_EQ (area(), place) << "not where it was when opened again";
        }

        // Moved by the program: its content lands where asked, and stays there.
        const auto asked = X11WindowProbe::screenAreaOf (window).translated (-37, 23);
        popup->setTopLeftPosition (asked.getPosition());
        settle (300);
        EXPECT_EQ (area(), asked.toString()) << "a move did not land where asked";
        place = asked.toString();
        settle (idleMs);
        popup->repaint();
        settle (300);
        EXPECT_EQ (area(), place) << "moved after idling where it was moved to";

        // One click on a closing button closes it, however long it was left alone.
        if (c.closingButton != nullptr)
        {
            auto* button = buttonReading (*popup, c.closingButton);
            ASSERT_NE (button, nullptr);
            settle (idleMs);
            X11Pointer::clickAt (screenPointOf (*popup, *button, button->getLocalBounds().getCentre()));
            EXPECT_TRUE (X11Pointer::pumpEventsUntil (*popup, [&] { return ! X11WindowProbe::isViewable (window); }, 10000))
                << "one click on " << c.closingButton << " did not close it";
        }

        popup->setVisible (false);
        ASSERT_TRUE (X11Pointer::pumpEventsUntil (*popup, [&] { return ! X11WindowProbe::isViewable (window); }, 10000));
    }
}
