/*
 * Checks that JUCE's own file chooser, opened by the editor's preset bar for an import or an
 * export, is off the screen before the preset file is read or the state is written. Each case
 * builds a fresh processor and editor inside host windows under a scoped home, puts one file on
 * its Desktop folder, and opens the chooser. It then drives the chooser with real X pointer and
 * key events and answers any overwrite question. Hooks on the state read and on the preset change
 * record the windows that are mapped at that moment. Every case runs once with a window manager
 * and once without.
 */
#include "EditorHarness.h"
#include "PresetTestSupport.h"
#include "PrivateDisplay.h"
#include "StandInHost.h"
#include "X11Keyboard.h"
#include "X11Pointer.h"
#include "X11WindowProbe.h"
#include "XTestPointer.h"

#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

// JUCE's own file chooser, drawn where there is no desktop dialog, driven through its own
// controls with the X server's pointer and keyboard, as a user would.

using StandInHost::PathWithoutNativeChoosers;

namespace
{
    /** Says when the state is read, as an export does to write it. */
    struct StateReadWatch : Torvin_HalcyraAudioProcessor
    {
        // Runs the hook before handing on to the processor, so the hook sees the screen at the
        // moment the export starts taking the state; the state written is unchanged.
        void getStateInformation (juce::MemoryBlock& destData) override
        {
            if (onStateRead != nullptr)
                onStateRead();

            Torvin_HalcyraAudioProcessor::getStateInformation (destData);
        }

        // Empty by default, so state reads made by the checks themselves are not counted; the test
        // sets it only while the user acts and clears it before the file checks call stateOf
        // again.
        std::function<void()> onStateRead;
    };

    /** The real editor embedded in a stand-in host window, as a plug-in host shows it. */
    struct EditorInAHostWindow
    {
        // The order matters: each addToDesktop after the first uses the native handle of the peer
        // created just before it. Host window first, then the plug-in area inside it, then the
        // editor inside that.
        EditorInAHostWindow()
        {
            pumpPendingMessages();
            hostWindow.setBounds ({ 100, 100, 1100, 500 });
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            pluginArea.setBounds (0, 0, 1100, 500);
            pluginArea.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
            pluginArea.setVisible (true);
            e.addToDesktop (0, pluginArea.getPeer()->getNativeHandle());
            e.setVisible (true);
        }

        // Members are destroyed in reverse order, so the windows would go before the editor;
        // resetting it here deletes the editor while its parent windows and the processor still
        // exist.
        ~EditorInAHostWindow() { editor.reset(); }

        // Asks the X server whether the editor's window is mapped, rather than trusting JUCE's own
        // visibility flag.
        bool editorOnScreen() { return X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (e)); }

        /** The names of the windows JUCE shows on the desktop or the X server maps, besides the
            host's and the editor's. */
        juce::StringArray otherWindows()
        {
            // Fills in the editor's own windows here, and the caller checks only that this is
            // empty, except after an import, when "Save Preset" is expected.
            juce::StringArray names;
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
            {
                auto* c = desktop.getComponent (i);
                if (c == &hostWindow || c == &pluginArea || c == &e)
                    continue;

                // A component counts if JUCE says it is visible or X still has its window mapped,
                // so a window JUCE has hidden but the server still shows is caught. An unnamed one
                // is reported by its type name.
                if (c->isVisible() || X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (*c)))
                    names.add (c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name()));
            }

            // Sorted so that a comparison of the joined string does not depend on the desktop's
            // order; with no windows the join gives "".
            names.sort (true);
            return names;
        }

        ScopedHome home;
        StateReadWatch processor;
        std::unique_ptr<InspectableEditor> editor = std::make_unique<InspectableEditor> (processor);
        InspectableEditor& e = *editor;
        juce::Component hostWindow, pluginArea;
    };

    // Depth-first and pre-order: each child is tested, then searched inside, before the next
    // child, so the result is the first match in that order. The parent itself is never tested, a
    // null predicate accepts any Type, and nullptr comes back when nothing matches.
    template <typename Type>
    Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches = nullptr)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (matches == nullptr || matches (*found)))
                return found;

            if (auto* inside = findChild<Type> (*child, matches))
                return inside;
        }

        return nullptr;
    }

    juce::TextButton* buttonIn (juce::Component& window, const juce::String& text)
    {
        // Exact text match; the first such button in depth-first order wins.
        return findChild<juce::TextButton> (window, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    }

    /** Where a component's centre is on the screen, as the X server shows its window. */
    juce::Point<int> screenCentreOf (juce::Component& window, juce::Component& part)
    {
        // Takes the window's origin from the X server, which reflects any frame a window manager
        // added, then adds the part's centre in window coordinates. For example, a window at (300,
        // 200) with the part centred at (50, 20) inside it gives (350, 220).
        const auto origin = X11WindowProbe::screenAreaOf (X11WindowProbe::nativeWindowOf (window)).getPosition();
        return origin + window.getLocalArea (&part, part.getLocalBounds()).getCentre();
    }

    /** Clicks at a screen point once JUCE has seen the pointer over part there, as a user's hand
        gets there first: a click that comes with the pointer's first move into a window just
        mapped may reach nothing. */
    void clickWhenOver (juce::Component& pump, juce::Point<int> at, juce::Component& part)
    {
        // A hand never stands still: a move that reached the window while the window manager
        // held the pointer (framing or focusing a window) is followed by another.
        bool over = false;

        // Up to four moves of up to 1500 ms each. The x offset alternates 0, 1, 0, 1, so every
        // move lands on a different point from the one before.
        for (int attempt = 0; attempt < 4 && ! over; ++attempt)
        {
            XTestPointer::moveTo (at + juce::Point<int> (attempt % 2, 0));
            over = X11Pointer::pumpEventsUntil (pump, [&]
            {
                auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
                // The part or anything inside it counts, since the component under the pointer may
                // be a child of a button or a box.
                return under == &part || part.isParentOf (under);
            }, 1500);
        }

        const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
        auto* under = mouse.getComponentUnderMouse();
        // A non-fatal check: the click still happens, so the case goes on and the later checks
        // show what followed.
        EXPECT_TRUE (over) << "the pointer never reached " << part.getName() << " at " << at.toString()
                           << "; JUCE has the mouse at " << mouse.getScreenPosition().toString() << " over "
                           << (under != nullptr ? typeid (*under).name() : "nothing")
                           << (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ? ", a button held" : "");
        // Clicks at the requested point, not at the point shifted by the last attempt.
        X11Pointer::clickAt (at);
    }

    /** The chooser on the screen, and what the user does with it. */
    struct Chooser
    {
        juce::FileChooserDialogBox& box;
        juce::FileBrowserComponent& browser;
        // The chooser's native X window, used for the map checks and as the owner the overwrite
        // question must have.
        unsigned long window;
        // The component whose events are pumped while a helper waits; the test passes the host
        // window.
        juce::Component& pump;

        void click (juce::Component& part) { clickWhenOver (pump, screenCentreOf (box, part), part); }
        // An assertion failure here returns only from this helper; the test checks HasFatalFailure
        // after each action to stop the case.
        void clickButton (const char* text)
        {
            auto* button = buttonIn (box, text);
            ASSERT_NE (button, nullptr) << text;
            click (*button);
        }

        /** A click on the title over the browser, which no control takes. */
        void clickHeader()
        {
            // Six pixels down from the top of the chooser's X window, halfway across. The Escape
            // cases click here first so the key goes to the chooser without pressing any button.
            clickWhenOver (pump, X11WindowProbe::screenAreaOf (window).getPosition() + juce::Point<int> (box.getWidth() / 2, 6), box);
        }

        // The first text editor found depth-first in the browser.
        juce::TextEditor& fileBox() { return *findChild<juce::TextEditor> (browser); }

        /** Puts the pointer on the file box and gives it the keyboard, then replaces its text. */
        void typeName (const char* name)
        {
            // Waits for keyboard focus before any key is sent, or the keys would go elsewhere. The
            // final wait compares the whole text, so a name left over from before makes it fail.
            click (fileBox());
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (pump, [&] { return fileBox().hasKeyboardFocus (false); }, 5000))
                << "the file box never took the keyboard";
            // The press before typing is what makes the typed name replace the box's text instead
            // of adding to it.
            X11Keyboard::press ("a", true);
            X11Keyboard::type (name);
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (pump, [&] { return fileBox().getText() == name; }, 5000))
                << "typed: " << fileBox().getText();
        }

        void doubleClickTheOnlyFile()
        {
            auto* list = dynamic_cast<juce::ListBox*> (browser.getDisplayComponent());
            ASSERT_NE (list, nullptr);
            // The listing may fill only after events are pumped, so this waits for exactly the one
            // file on the Desktop.
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (pump, [&] { return list->getModel()->getNumRows() == 1; }, 5000))
                << "the folder never listed its file";
            const auto row = list->getRowPosition (0, true);
            // The list's screen centre minus its local centre gives its screen origin, and the
            // row's centre is then added. For example, a centre at (500, 400) on screen, a local
            // centre of (150, 100) and a row centre of (150, 10) give (500, 310).
            const auto at = screenCentreOf (box, *list) - list->getLocalBounds().getCentre() + row.getCentre();
            // Two clicks at the same point make the double-click.
            X11Pointer::clickAt (at);
            X11Pointer::clickAt (at);
        }
    };

    // none: no overwrite question comes; overwrite: the question's Overwrite button is clicked;
    // the last value means the question's Cancel is clicked, then the chooser's own Cancel.
    enum class Answer { none, overwrite, cancelThenCancelTheChooser };

    /** JUCE's own chooser: import or export through it, in every way the user can finish with
        it; each time, its window must be gone before the file is read or written. */
    void everyWayOfFinishingTakesTheChooserAway (bool underAWindowManager)
    {
        // Held for the whole function so that JUCE finds no platform dialog; the assertion
        // confirms it.
        const PathWithoutNativeChoosers path;
        ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable());

        struct Case
        {
            const char* name;
            bool exporting;
            std::function<void (Chooser&)> act;
            Answer answer;
            const char* written;   // the file an export writes, if it does
            bool goesOn;           // whether the import or export happens
        };

        // Five import and eight export cases. For an export the Desktop holds existing.halcyra, so
        // typing or double-clicking that name raises the overwrite question. Untitled.halcyra is
        // the name an export proposes when nothing is typed.
        const Case cases[] = {
            { "import: a name typed, then Open", false, [] (Chooser& c) { c.typeName ("incoming.halcyra"); c.clickButton ("Open"); }, Answer::none, nullptr, true },
            { "import: Return in the file box", false, [] (Chooser& c) { c.typeName ("incoming.halcyra"); X11Keyboard::press ("Return"); }, Answer::none, nullptr, true },
            { "import: a double-click on the file", false, [] (Chooser& c) { c.doubleClickTheOnlyFile(); }, Answer::none, nullptr, true },
            { "import: Cancel", false, [] (Chooser& c) { c.clickButton ("Cancel"); }, Answer::none, nullptr, false },
            { "import: Escape", false, [] (Chooser& c) { c.clickHeader(); X11Keyboard::press ("Escape"); }, Answer::none, nullptr, false },
            { "export: the proposed name, Save", true, [] (Chooser& c) { c.clickButton ("Save"); }, Answer::none, "Untitled.halcyra", true },
            { "export: a name typed, then Save", true, [] (Chooser& c) { c.typeName ("fresh.halcyra"); c.clickButton ("Save"); }, Answer::none, "fresh.halcyra", true },
            { "export: Return in the file box", true, [] (Chooser& c) { c.typeName ("fresh.halcyra"); X11Keyboard::press ("Return"); }, Answer::none, "fresh.halcyra", true },
            { "export: onto a file, Overwrite", true, [] (Chooser& c) { c.typeName ("existing.halcyra"); c.clickButton ("Save"); }, Answer::overwrite, "existing.halcyra", true },
            { "export: a double-click on a file, Overwrite", true, [] (Chooser& c) { c.doubleClickTheOnlyFile(); }, Answer::overwrite, "existing.halcyra", true },
            { "export: onto a file, Cancel, then Cancel", true, [] (Chooser& c) { c.typeName ("existing.halcyra"); X11Keyboard::press ("Return"); }, Answer::cancelThenCancelTheChooser, nullptr, false },
            { "export: Cancel", true, [] (Chooser& c) { c.clickButton ("Cancel"); }, Answer::none, nullptr, false },
            { "export: Escape", true, [] (Chooser& c) { c.clickHeader(); X11Keyboard::press ("Escape"); }, Answer::none, nullptr, false },
        };

        // Each case gets a fresh home, processor, editor and windows; the loop stops after the
        // first case that fails.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EditorInAHostWindow host;
            auto& bar = host.e.presetManager;
            ASSERT_TRUE (pumpMessagesUntil ([&] { return host.editorOnScreen(); }, 60000));

            // The desktop, where the chooser starts, holds one preset file.
            const auto desktop = host.home.folder.getChildFile ("Desktop");
            ASSERT_TRUE (desktop.createDirectory());
            // Confirms that the Desktop folder resolves into the scoped home, where the chooser
            // starts and where the files are checked.
            ASSERT_EQ (SpecialFolders::getDesktopFolder(), desktop);
            // An import reads this unusual sound from its file; initPreset then resets the
            // processor, so an import that goes on is seen as a change.
            PresetTestSupport::setUnusualSound (host.processor);
            const auto sound = PresetTestSupport::stateOf (host.processor);
            const auto onDesktop = desktop.getChildFile (c.exporting ? "existing.halcyra" : "incoming.halcyra");
            if (c.exporting)
                ASSERT_TRUE (onDesktop.replaceWithText ("an older file"));
            else
                PresetTestSupport::writeFile (onDesktop, sound);
            bar.initPreset();

            // Set up before the chooser opens, so it sees the overwrite question mapped and
            // records its owner at that moment.
            const X11WindowProbe::MapWatch maps;
            c.exporting ? bar.exportPreset() : bar.importPreset();
            // The open call has to return with the chooser showing, since the test picks the
            // chooser up as the modal component right after it.
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            ASSERT_NE (box, nullptr);
            auto* browser = findChild<juce::FileBrowserComponent> (*box);
            ASSERT_NE (browser, nullptr);
            Chooser chooser { *box, *browser, X11WindowProbe::nativeWindowOf (*box), host.hostWindow };
            // Under a window manager the chooser must also carry frame extents, meaning the
            // manager has framed it; without one, being mapped is enough.
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&]
            {
                return X11WindowProbe::isViewable (chooser.window)
                       && (! underAWindowManager || X11WindowProbe::hasFrameExtents (chooser.window));
            }, 10000)) << "the chooser never showed";
            pumpMessages (100);

            // What the X server shows when the file is read or written.
            int goneOn = 0;
            bool chooserMappedThen = false;
            juce::StringArray windowsThen;
            // Counts the reads and writes and takes a snapshot of what is mapped at each one:
            // onPresetChanged marks an import, and a state read marks an export.
            const auto record = [&]
            {
                ++goneOn;
                chooserMappedThen = X11WindowProbe::isViewable (chooser.window);
                windowsThen = host.otherWindows();
            };
            const auto presetChanged = bar.onPresetChanged;
            // Copies the bar's own callback, so it still runs, and puts it back after the case.
            bar.onPresetChanged = [&, presetChanged]
            {
                record();
                if (presetChanged != nullptr)
                    presetChanged();
            };
            host.processor.onStateRead = record;

            c.act (chooser);
            // Assertion failures inside an action return only from its lambda; this stops the case
            // at that point.
            if (::testing::Test::HasFatalFailure())
                return;

            if (c.answer != Answer::none)
            {
                juce::AlertWindow* alert = nullptr;
                ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&]
                {
                    alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                    return alert != nullptr && X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (*alert));
                }, 10000)) << "no question whether to overwrite";
                const auto alertWindow = X11WindowProbe::nativeWindowOf (*alert);
                EXPECT_EQ (alert->getName(), "File already exists");
                // The question must be owned by the chooser's window from the moment it is mapped.
                EXPECT_EQ (maps.ownerWhenMapped (alertWindow), (long) chooser.window)
                    << "not owned by the chooser's window when it mapped";
                pumpMessages (100);

                auto* button = buttonIn (*alert, c.answer == Answer::overwrite ? "Overwrite" : "Cancel");
                ASSERT_NE (button, nullptr);
                clickWhenOver (host.hostWindow, screenCentreOf (*alert, *button), *button);

                // Cancelling the question must bring back the modal chooser, still mapped and
                // still counted as the bar's popup; only then is the chooser cancelled.
                if (c.answer == Answer::cancelThenCancelTheChooser)
                {
                    // Back to the chooser, which stays until the user is done with it.
                    ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&] { return ! X11WindowProbe::isViewable (alertWindow); }, 10000))
                        << "the question stayed";
                    pumpMessages (200);
                    EXPECT_TRUE (X11WindowProbe::isViewable (chooser.window)) << "the chooser went with the question";
                    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), box);
                    EXPECT_TRUE (bar.isShowingPopup());
                    chooser.clickButton ("Cancel");
                }
            }

            if (c.goesOn)
            {
                ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&] { return goneOn > 0; }, 10000))
                    << (c.exporting ? "nothing exported" : "nothing imported");
            }

            // Waits for the chooser to be unmapped, then pumps another 300 ms so that late reads
            // or windows show up before the hooks are removed.
            EXPECT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&] { return ! X11WindowProbe::isViewable (chooser.window); }, 5000))
                << "the chooser stayed on screen";
            pumpMessages (300);
            host.processor.onStateRead = nullptr;
            bar.onPresetChanged = presetChanged;

            EXPECT_FALSE (chooserMappedThen) << "the chooser was still on screen when the file was read or written";
            EXPECT_EQ (windowsThen.joinIntoString (", "), "") << "on screen when the file was read or written";
            EXPECT_FALSE (X11WindowProbe::isViewable (chooser.window));
            // After an import goes on, a "Save Preset" window is expected to stay; every other
            // case must leave nothing mapped.
            EXPECT_EQ (host.otherWindows().joinIntoString (", "), c.goesOn && ! c.exporting ? "Save Preset" : "")
                << "left on screen";
            // Exactly one read or write when the case goes on, so a second one fails the test too.
            EXPECT_EQ (goneOn, c.goesOn ? 1 : 0);

            // Hides the save window an import leaves open, so that isShowingPopup tests only the
            // chooser.
            if (bar.saveWindow != nullptr)
                bar.saveWindow->setVisible (false);
            EXPECT_FALSE (bar.isShowingPopup()) << "still counted as open";

            // What happened to the files and the sound.
            if (c.exporting)
            {
                // Only the expected file must hold the processor's current state. existing.halcyra
                // must otherwise keep its old text, and the other names must not exist.
                for (const auto& name : { "Untitled.halcyra", "fresh.halcyra", "existing.halcyra" })
                {
                    const auto file = desktop.getChildFile (name);
                    if (c.written != nullptr && juce::String (name) == c.written)
                    {
                        juce::MemoryBlock written;
                        EXPECT_TRUE (file.loadFileAsData (written)) << name;
                        EXPECT_TRUE (written.matches (PresetTestSupport::stateOf (host.processor).getData(),
                                                      PresetTestSupport::stateOf (host.processor).getSize()))
                            << name << " holds something else";
                    }
                    else if (juce::String (name) == "existing.halcyra")
                    {
                        EXPECT_EQ (file.loadFileAsString(), "an older file") << name;
                    }
                    else
                    {
                        EXPECT_FALSE (file.exists()) << name;
                    }
                }
            }
            else
            {
                // An import takes its preset name from the file name without its extension and
                // marks the preset as an unsaved import.
                EXPECT_EQ (bar.currentPresetName, c.goesOn ? "incoming" : "");
                EXPECT_EQ (bar.isUnsavedImport, c.goesOn);
            }

            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST (JuceFileChooser, GoneBeforeTheImportOrExportGoesOnUnderAWindowManager)
{
    // Runs only when a private display with a window manager runs here; otherwise the test passes
    // without checking anything.
    if (PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        everyWayOfFinishingTakesTheChooserAway (true);
}

TEST (JuceFileChooser, GoneBeforeTheImportOrExportGoesOnWithoutAWindowManager)
{
    // The same cases on a private display that has no window manager.
    if (PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        everyWayOfFinishingTakesTheChooserAway (false);
}
