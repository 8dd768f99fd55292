#include "EditorHarness.h"
#include "PrivateDisplay.h"
#include "RenderHarness.h"
#include "X11WindowProbe.h"

#include "editor/LFOSettingsWindow.h"
#include "formant_editor/DebugPanelWindow.h"
#include "platform/OwnerWindow.h"
#include "presets/PresetDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST (PopupWindows, BuiltVisibleFixedSizeAndCloseOnlyHides)
{
    RenderHarness h;
    juce::Slider vowelSlider;
    vowelSlider.setRange (0.0, 800.0, 1.0);

    struct Case
    {
        const char* title;
        std::function<std::unique_ptr<juce::DocumentWindow>()> make;
        int contentWidth, contentHeight;
        juce::Colour background;
    };

    const Case cases[] = {
        { "LFO Settings", [&] { return std::unique_ptr<juce::DocumentWindow> (makeLfoSettingsWindow (h.p())); },
          325, 214, juce::Colour (0xff555555) },
        { "Edit Formants", [&] { return std::unique_ptr<juce::DocumentWindow> (std::make_unique<DebugPanelWindow> (h.p(), vowelSlider)); },
          1104, 394, juce::Colour (0xff808080) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        auto window = c.make();
        EXPECT_EQ (window->getName(), juce::String (c.title));
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getBackgroundColour(), c.background);
        auto* content = window->getContentComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getWidth(), c.contentWidth);
        EXPECT_EQ (content->getHeight(), c.contentHeight);
        EXPECT_EQ (window->getWidth(), c.contentWidth);
        EXPECT_EQ (window->getHeight(), c.contentHeight);

        window->closeButtonPressed();
        EXPECT_FALSE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (window->getContentComponent(), content);
    }
}

TEST (PopupWindows, EditFormantsIsCentredOnTheScreen)
{
    RenderHarness h;
    juce::Slider vowelSlider;
    DebugPanelWindow window (h.p(), vowelSlider);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getScreenBounds().getCentreX(), area.getCentreX(), 1);
    EXPECT_NEAR (window.getScreenBounds().getCentreY(), area.getCentreY(), 1);
}

namespace
{
    /** The real editor embedded in a stand-in host window, as a plug-in host shows it. */
    struct EditorInAHostWindow
    {
        explicit EditorInAHostWindow (juce::Point<int> position = { 100, 100 })
        {
            hostWindow.setBounds ({ position.x, position.y, 1100, 500 });
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            f.e.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
            f.e.setVisible (true);
        }

        juce::Component hostWindow;
        EditorFixture f;
    };

    bool isManagedClient (unsigned long window)
    {
        const auto clients = X11WindowProbe::managedClients();
        return window != 0 && std::find (clients.begin(), clients.end(), window) != clients.end();
    }

    /** The ancestor whose parent is the root: under a reparenting manager, its frame. */
    unsigned long childOfTheRootHolding (unsigned long window)
    {
        while (window != 0 && X11WindowProbe::parentOf (X11WindowProbe::parentOf (window)) != 0)
            window = X11WindowProbe::parentOf (window);
        return window;
    }
}

TEST (OwnerWindow, UnderAReparentingWindowManagerPopupsAreTransientForTheHostsClientWindow)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    EditorInAHostWindow host;
    auto& e = host.f.e;
    const auto client = X11WindowProbe::nativeWindowOf (host.hostWindow);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return isManagedClient (client); }, 60000))
        << "openbox never took the host's window";
    // The manager has put a frame of its own between the host's window and the root.
    ASSERT_NE (childOfTheRootHolding (client), client);

    e.openLfoSettings();
    e.openFormantEditor();
    e.presetManager.showInitDialog();

    struct Case { const char* name; juce::DocumentWindow* popup; };
    const Case cases[] = {
        { "LFO Settings", e.lfoSettingsWindow.get() },
        { "Edit Formants", e.formantEditorWindow.get() },
        { "Init Preset", e.presetManager.initWindow.get() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NE (c.popup, nullptr);
        const auto owner = X11WindowProbe::transientForOf (X11WindowProbe::nativeWindowOf (*c.popup));
        EXPECT_EQ (owner, client);
        EXPECT_TRUE (isManagedClient (owner)) << "WM_TRANSIENT_FOR names a window openbox does not manage";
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
