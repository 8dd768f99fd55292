/*
 * Tests the preset list that the bar shows in a call-out: which files it lists and how it sorts,
 * filters, scrolls and paints its rows, what its context-menu choices do to the bar, and that a
 * list outliving its bar leaves everything alone. The fixture writes preset files into the home
 * presets folder, opens the list through the bar and closes it again on teardown. Effects that
 * arrive through the message loop are awaited with pumpMessagesUntil before checking. The last
 * test makes a real right click through the X server and reads the menu back from screen pixels,
 * telling greyed items by how faint their ink is.
 */
#include "PresetTestSupport.h"

#include "ImageProbe.h"
#include "ReadableFailures.h"
#include "XTestPointer.h"

#include <algorithm>

using namespace PresetTestSupport;

namespace
{
    struct PresetList : public PresetFixture
    {
        void addPresets (std::initializer_list<const char*> names)
        {
            // Each name becomes a file holding the processor's current state, so every listed
            // preset is loadable and all of them are identical.
            for (auto* name : names)
                writeFile (juce::File (home.presets().getFullPathName() + "/" + name), stateOf (processor));
        }

        LoadPresetContent& openList()
        {
            // The list is looked up from the bar after showing it; tests reuse this after
            // closeList to get a freshly built list.
            e.bar->showPresetList();
            auto* list = listOf (*e.bar);
            EXPECT_NE (list, nullptr);
            return *list;
        }

        ~PresetList() override
        {
            // A test may reset e.bar to outlive it, so teardown closes the list only while the bar
            // exists.
            if (e.bar != nullptr)
                closeList (*e.bar);
        }

        // Declared after the base, so the fixture's processor exists when the bar is built on it.
        BarInEditor e { processor };
    };

    juce::Image rowImage (LoadPresetContent& list, int row, int width = 170)
    {
        // One row painted off-screen, unselected, into a transparent image of the 25-pixel row
        // height, so untouched pixels keep alpha 0.
        juce::Image image (juce::Image::ARGB, width, 25, true);
        juce::Graphics g (image);
        list.paintListBoxItem (row, g, width, 25, false);
        return image;
    }

    // Counts pixels in columns x0 up to x1 (exclusive) brighter than 0.8 and more than half
    // opaque: light text or icons, not fills.
    int brightPixelsIn (const juce::Image& image, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getAlpha() > 128)
                    ++count;
        return count;
    }
}

TEST_F (PresetList, ListsTheVisiblePresetFilesSortedIgnoringCase)
{
    // Only the lower-case extension counts and names starting with '.' or '~' are hidden, so of
    // these only A, b, c and My.Pad.old remain, with inner dots kept.
    addPresets ({ "b.halcyra", "A.halcyra", "c.halcyra", "My.Pad.old.halcyra", "Upper.HALCYRA", "notes.txt",
                  ".halcyra", ".Pad_temp1a2b3c4d.halcyra", "~backup.halcyra" });
    ASSERT_TRUE (home.presets().getChildFile ("Folder.halcyra").createDirectory());

    auto& list = openList();
    EXPECT_EQ (list.allPresetNames, juce::StringArray ({ "A", "b", "c", "My.Pad.old" })) << list.allPresetNames.joinIntoString ("|");
    EXPECT_EQ (list.getNumRows(), 4);
    EXPECT_EQ (list.getWidth(), 170);
    // 294 is the 26-pixel filter strip, 250 for ten 25-pixel rows starting at y 26, and 18 for the
    // hint strip from y 276.
    EXPECT_EQ (list.getHeight(), 294);
    EXPECT_EQ (list.presetListBox.getBounds(), juce::Rectangle<int> (0, 26, 170, 250));
    EXPECT_EQ (list.presetListBox.getRowHeight(), 25);
}

TEST_F (PresetList, AnEmptyFolderGivesAnEmptyListWithItsHint)
{
    auto& list = openList();
    EXPECT_EQ (list.getNumRows(), 0);

    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    // A pixel in the hint strip at the bottom shows its background colour, and the bright pixels
    // in that strip are the hint text.
    EXPECT_EQ (image.getPixelAt (2, 280), juce::Colour (0xff414141));
    EXPECT_GT (brightPixelsIn (image.getClippedImage ({ 0, 276, 170, 18 }), 0, 170), 20);   // "Right click for options"
}

TEST_F (PresetList, FilterMatchesAnywhereIgnoringCase)
{
    addPresets ({ "Pad.halcyra", "SynthPad.halcyra", "pad 2.halcyra", "Lead.halcyra" });
    auto& list = openList();

    // "d " matches only "pad 2" because the space counts, and the empty filter brings back all
    // four, sorted ignoring case.
    const struct { const char* filter; juce::StringArray shown; } cases[] = {
        { "PAD", { "Pad", "pad 2", "SynthPad" } },
        { "d ",  { "pad 2" } },
        { "zzz", {} },
        { "",    { "Lead", "Pad", "pad 2", "SynthPad" } },
    };

    for (const auto& c : cases)
    {
        list.filterEditor.setText (c.filter, true);   // the editor tells of it asynchronously
        // Waits at most 1000 ms; on a timeout the checks below still run and report the filter
        // that failed.
        pumpMessagesUntil ([&] { return list.filteredPresetNames == c.shown; }, 1000);
        EXPECT_EQ (list.filteredPresetNames, c.shown) << c.filter;
        EXPECT_EQ (list.getNumRows(), c.shown.size()) << c.filter;
    }
}

TEST_F (PresetList, OpensScrolledToTheCurrentPreset)
{
    for (int i = 0; i < 30; ++i)
        addPresets ({ ("P" + juce::String (i).paddedLeft ('0', 2) + ".halcyra").toRawUTF8() });

    // With 30 rows of 25 pixels in a 250-pixel view, the current row is centred: P20's centre
    // 512.5 minus 125 gives 388, P01 clamps to 0, P29 to the 500 maximum; empty or unknown names
    // stay at the top.
    const struct { const char* current; int viewY; } cases[] = {
        { "P20", 388 }, { "P01", 0 }, { "P29", 500 }, { "", 0 }, { "Gone", 0 },
    };

    for (const auto& c : cases)
    {
        e.bar->setCurrentPresetName (c.current);
        auto& list = openList();
        EXPECT_EQ (list.presetListBox.getViewport()->getViewPositionY(), c.viewY) << c.current;
        // Closing each time makes the next openList build a new list that scrolls for the new
        // current name.
        closeList (*e.bar);
    }
}

TEST_F (PresetList, CurrentRowIsHighlightedAndProtectedRowsCarryThePadlock)
{
    addPresets ({ "Current.halcyra", "Locked.halcyra", "Plain.halcyra" });
    e.bar->setCurrentPresetName ("Current");
    e.bar->protectPreset ("Locked");
    auto& list = openList();
    ASSERT_EQ (list.filteredPresetNames, juce::StringArray ({ "Current", "Locked", "Plain" }));

    // The current row is filled from its corner, other rows are not, and the padlock sits between
    // x 146 and 166 of the 170-wide row.
    EXPECT_EQ (rowImage (list, 0).getPixelAt (1, 1), juce::Colour (0xff88a1b7));
    EXPECT_EQ (rowImage (list, 1).getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_GT (brightPixelsIn (rowImage (list, 1), 146, 166), 8);   // the padlock
    EXPECT_EQ (brightPixelsIn (rowImage (list, 2), 146, 166), 0);

    // "l" keeps Locked and Plain but hides Current, so neither remaining row may carry the
    // highlight colour.
    list.filterEditor.setText ("l", true);   // hides "Current": no row is highlighted
    pumpMessagesUntil ([&] { return list.getNumRows() == 2; });
    for (int row = 0; row < list.getNumRows(); ++row)
        EXPECT_NE (rowImage (list, row).getPixelAt (1, 1), juce::Colour (0xff88a1b7));
}

TEST_F (PresetList, MenuChoicesProtectInPlaceOrCloseTheListForTheirDialog)
{
    addPresets ({ "Pad.halcyra", "Lead.halcyra" });

    auto& list = openList();
    // Choice 3 toggles protection by the last argument: false protects, true unprotects; the
    // protected names are written to home.listFile().
    list.handleContextMenuResult (3, "Pad", false);
    EXPECT_TRUE (e.bar->isProtected ("Pad"));
    EXPECT_EQ (textOf (home.listFile()), "Pad");
    list.handleContextMenuResult (3, "Pad", false);   // protecting twice keeps one entry
    EXPECT_EQ (textOf (home.listFile()), "Pad");
    EXPECT_NE (e.bar->presetListCallOut, nullptr);   // stays open
    list.handleContextMenuResult (3, "Pad", true);
    EXPECT_FALSE (e.bar->isProtected ("Pad"));
    list.handleContextMenuResult (0, "Pad", false);   // dismissed menu
    EXPECT_FALSE (e.bar->isProtected ("Pad"));

    // Rename (1) and Delete (2) close the call-out before their window is used; 0 is a dismissed
    // menu and changes nothing.
    list.handleContextMenuResult (1, "Lead", false);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.bar->presetListCallOut == nullptr; }));
    ASSERT_NE (e.bar->saveWindow, nullptr);
    EXPECT_EQ (e.bar->saveWindow->getName(), "Rename Preset");
    EXPECT_EQ (savePopupOf (*e.bar).oldPresetName, "Lead");

    auto& again = openList();
    again.handleContextMenuResult (2, "Lead", false);
    ASSERT_NE (e.bar->deleteWindow, nullptr);
    EXPECT_TRUE (e.bar->deleteWindow->isVisible());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.bar->presetListCallOut == nullptr; }));

    // The list is gone by the time "Delete" is clicked; its completion must do nothing.
    dynamic_cast<DeletePresetPopup*> (e.bar->deleteWindow->getContentComponent())->deleteButton.triggerClick();
    pumpMessagesUntil ([&] { return ! e.bar->deleteWindow->isVisible(); });
    // Deleting still removes the file even though the list that asked for it no longer exists.
    EXPECT_FALSE (home.presets().getChildFile ("Lead.halcyra").exists());
}

TEST_F (PresetList, AnOpenListDropsADeletedNameAndLoadsOnALeftClick)
{
    addPresets ({ "Pad.halcyra", "Lead.halcyra" });
    auto& list = openList();

    // Matching is exact, so "lead" leaves both rows and only "Lead" is dropped.
    list.removeDeletedName ("lead");   // exact names only
    EXPECT_EQ (list.getNumRows(), 2);
    list.removeDeletedName ("Lead");
    EXPECT_EQ (list.filteredPresetNames, juce::StringArray ({ "Pad" }));

    // Row 5 does not exist, so nothing loads and the init preset stays current.
    list.listBoxItemClicked (5, mouseEventAt (list, { 10.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, false));
    EXPECT_EQ (e.bar->currentPresetName, "00-Init");

    list.listBoxItemClicked (0, mouseEventAt (list, { 10.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, false));
    EXPECT_EQ (e.bar->currentPresetName, "Pad");
    // One left click counts exactly one preset change and then closes the call-out.
    EXPECT_EQ (e.presetChanges, 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.bar->presetListCallOut == nullptr; }));
}

// The bar only asks its call-out to close; until it does, the list must not reach the bar.
TEST_F (PresetList, AListOutlivingItsBarNeverTouchesIt)
{
    addPresets ({ "Pad.halcyra" });
    // The preset file holds the earlier state, so any load would move the attack value away from
    // 1.0.
    RenderHarness::set (processor.attackParam, 1.0f);
    auto& list = openList();
    juce::Component::SafePointer<LoadPresetContent> alive (&list);
    // Kept to check, at the end, that the call-out goes away on its own once the bar is gone.
    auto callOut = e.bar->presetListCallOut;

    // Destroying the bar only dismisses the call-out, so the list is still alive for the calls
    // below.
    e.bar.reset();
    ASSERT_NE (alive, nullptr);   // dismissed, not yet deleted

    list.listBoxItemClicked (0, mouseEventAt (list, { 10.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, false));
    list.handleContextMenuResult (3, "Pad", false);
    list.handleContextMenuResult (1, "Pad", false);
    rowImage (list, 0);
    list.scrollToCurrentPreset();

    EXPECT_EQ (processor.attackParam->get(), 1.0f);   // nothing loaded
    EXPECT_FALSE (home.listFile().exists());           // nothing protected
    EXPECT_TRUE (pumpMessagesUntil ([&] { return callOut == nullptr; }));
}

//==============================================================================
namespace
{
    /** The pop-up menu's window on the screen, if one is open. */
    juce::Component* openMenu()
    {
        auto& desktop = juce::Desktop::getInstance();

        // Searches the desktop's top-level windows from the last one back and returns the first
        // showing window named "menu".
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isShowing())
                return window;

        return nullptr;
    }

    /** True once the X server shows the window as it paints itself (mapped and drawn). */
    bool onScreenAsPainted (juce::Component& window)
    {
        const auto shown = XTestPointer::grabScreen (window.getScreenBounds());
        // The snapshot's alpha is forced opaque to compare with screen pixels; a 170 by 294 list
        // needs 44982 of its 49980 pixels to match.
        const auto painted = window.createComponentSnapshot (window.getLocalBounds());
        int same = 0;

        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                same += shown.getPixelAt (x, y) == painted.getPixelAt (x, y).withAlpha (1.0f) ? 1 : 0;

        return same >= painted.getWidth() * painted.getHeight() * 9 / 10;
    }

    /** The open menu's items as texts, top to bottom, each in brackets where the screen shows
        it greyed: its text clearly fainter against the menu's background than the clearest. */
    juce::String menuOnScreen()
    {
        juce::Component::SafePointer<juce::Component> menu;

        // The lambda re-finds the menu on each poll; after 10 seconds the string "no menu" makes
        // the caller's comparison fail readably.
        if (! pumpMessagesUntil ([&] { return (menu = openMenu()) != nullptr && onScreenAsPainted (*menu); }, 10000))
            return "no menu";

        const auto background = menu->findColour (juce::PopupMenu::backgroundColourId).getBrightness();
        std::vector<std::pair<int, juce::String>> rows;
        std::vector<float> inks;

        for (auto* item : menu->getChildren())
        {
            auto* handler = item->getAccessibilityHandler();

            // Children with an accessibility handler that are visible are taken as items; anything
            // else in the menu window is skipped.
            if (handler == nullptr || ! item->isVisible())
                continue;

            const auto picture = XTestPointer::grabScreen (item->getScreenBounds());
            float ink = 0.0f;

            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    ink = juce::jmax (ink, std::abs (picture.getPixelAt (x, y).getBrightness() - background));

            rows.push_back ({ item->getScreenY(), handler->getTitle() });
            inks.push_back (ink);
        }

        const auto clearest = inks.empty() ? 0.0f : *std::max_element (inks.begin(), inks.end());
        std::vector<std::pair<int, juce::String>> texts;

        for (size_t i = 0; i < rows.size(); ++i)
            texts.push_back ({ rows[i].first, inks[i] < 0.75f * clearest ? "(" + rows[i].second + ")" : rows[i].second });

        // Pairs sort by screen y first, so the texts come out top to bottom.
        std::sort (texts.begin(), texts.end());
        juce::StringArray shown;
        for (const auto& t : texts)
            shown.add (t.second);
        return shown.joinIntoString (", ");
    }

    /** A click where the pointer is. The button goes up only once the message loop has seen it
        go down, as with a hand's click, which lasts long enough for that. */
    void clickHere (int button)
    {
        auto pointer = juce::Desktop::getInstance().getMainMouseSource();
        XTestPointer::press (button);
        // Waiting for the mouse source to report dragging proves the press reached the message
        // loop before the release is sent.
        pumpMessagesUntil ([&] { return pointer.isDragging(); }, 5000);
        XTestPointer::release (button);
        pumpMessagesUntil ([&] { return ! pointer.isDragging(); }, 5000);
    }
}

// The list's menu as the screen shows it after a right click through the X server: what a
// protected preset cannot do is greyed, and the right click itself loads nothing.
TEST_F (PresetList, MenuOpenedByARealRightClickGreysWhatAProtectedPresetForbids)
{
    if (! XTestPointer::available())
        GTEST_SKIP() << "needs an X server with the XTest extension";

    addPresets ({ "Pad.halcyra", "Lead.halcyra" });
    auto& list = openList();
    ASSERT_EQ (list.filteredPresetNames, juce::StringArray ("Lead", "Pad"));

    // XTest clicks land on whatever the screen shows, so the list must be visibly painted before
    // the pointer is moved.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list.isShowing() && onScreenAsPainted (list); }, 10000));

    // The list is sorted Lead, Pad, so row 1 is Pad; its centre is turned into screen coordinates
    // for the pointer.
    const auto padRow = list.presetListBox.localPointToGlobal (list.presetListBox.getRowPosition (1, true).getCentre());
    const auto rightClickPad = [&]
    {
        XTestPointer::moveTo (padRow);
        // Button 3 is the X server's right button.
        clickHere (3);
        return menuOnScreen();
    };
    // Closed once the list shows again where the menu was.
    const auto closeMenu = [&]
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Also waits for the list to be repainted where the menu was, so the next screen grab
        // cannot catch the old menu.
        return pumpMessagesUntil ([&] { return openMenu() == nullptr && onScreenAsPainted (list); }, 10000);
    };

    EXPECT_EQ (rightClickPad(), "Rename, Delete, Protect");
    ASSERT_TRUE (closeMenu());

    // Protecting while the list is open must change the next menu without reopening the list.
    e.bar->protectPreset ("Pad");
    EXPECT_EQ (rightClickPad(), "(Rename), (Delete), Unprotect");
    ASSERT_TRUE (closeMenu());

    // The right clicks and menus neither closed the list nor loaded a preset.
    EXPECT_NE (e.bar->presetListCallOut, nullptr);
    EXPECT_EQ (e.bar->currentPresetName, initPresetName);
    EXPECT_EQ (e.presetChanges, 0);
}
