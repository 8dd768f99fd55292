#include "RenderHarness.h"
#include "X11WindowProbe.h"

#include "editor/LFOSettingsWindow.h"
#include "formant_editor/DebugPanelWindow.h"
#include "platform/OwnerWindow.h"

#include <gtest/gtest.h>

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
