#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "HostTool.h"
#include "ImageProbe.h"
#include "PrivateDisplay.h"
#include "ReadableFailures.h"

namespace
{
    /** A background image of resources/ as the editor draws it: at half its pixel size. */
    juce::Image artAtScreenSize (const char* fileName)
    {
        const auto art = juce::ImageFileFormat::loadFrom (juce::File (HALCYRA_SOURCE_DIR).getChildFile ("resources").getChildFile (fileName));
        return art.rescaled (art.getWidth() / 2, art.getHeight() / 2, juce::Graphics::highResamplingQuality);
    }

    /** Mean difference of an area of the screenshot from the art placed at x. */
    double differenceFromArt (const juce::Image& shot, const juce::Image& art, int artX, juce::Rectangle<int> area)
    {
        const auto inShot = shot.getClippedImage (area).createCopy().convertedToFormat (juce::Image::ARGB);
        const auto inArt = art.getClippedImage (area.translated (-artX, 0)).createCopy().convertedToFormat (juce::Image::ARGB);
        return ImageProbe::meanDifference (inShot, inArt);
    }
}

// On a display of its own: the picture is what the screen shows there, and on the display
// the tests share another test's window may lie over the editor.
TEST (EditorHost, BundleEditorOpensAt770By360AndGrowsWithItsPanels)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;

    const auto mid = artAtScreenSize ("mid.jpg"), left = artAtScreenSize ("left.jpg"), right = artAtScreenSize ("right.jpg");
    ASSERT_TRUE (mid.isValid() && left.isValid() && right.isValid());

    // Patches of plain background: beside the logo, under the source box, above "Detune".
    const juce::Rectangle<int> besideLogo (228, 248, 50, 22), leftPatch (20, 110, 60, 8), rightPatch (10, 44, 90, 10);

    struct Case { const char* panels; int width, offset; bool left, right; };
    const Case cases[] = {
        { "none", 770, 0, false, false },
        { "mod", 880, 110, true, false },
        { "detune", 880, 0, false, true },
        { "both", 990, 110, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.panels);
        juce::TemporaryFile png (".png");
        int exitCode = 0;
        juce::StringArray leftInHome;
        const auto log = HostTool::run ("screenshot", { "--panels", c.panels, "--out", png.getFile().getFullPathName() }, exitCode, &leftInHome);
        ASSERT_EQ (exitCode, 0) << log;
        // Looking writes nothing: opening the editor makes the presets folder, and leaves it empty.
        EXPECT_EQ (leftInHome.joinIntoString (" "), juce::String (".config .config/Drovik .config/Drovik/Halcyra .config/Drovik/Halcyra/Presets"));

        const auto shot = juce::ImageFileFormat::loadFrom (png.getFile());
        ASSERT_TRUE (shot.isValid());
        EXPECT_EQ (shot.getWidth(), c.width);
        EXPECT_EQ (shot.getHeight(), 360);

        // The art is painted where it belongs; a flat or unpainted window is far off.
        EXPECT_LT (differenceFromArt (shot, mid, c.offset, besideLogo.translated (c.offset, 0)), 4.0);
        if (c.left)
        {
            EXPECT_LT (differenceFromArt (shot, left, 0, leftPatch), 4.0);
        }
        if (c.right)
        {
            EXPECT_LT (differenceFromArt (shot, right, c.offset + 770, rightPatch.translated (c.offset + 770, 0)), 4.0);
        }

        // A fresh instance opens on the init preset: its name in the bar's yellow.
        int nameInk = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = c.offset + 140; x < c.offset + 230; ++x)
            {
                const auto pixel = shot.getPixelAt (x, y);
                if (pixel.getRed() > 160 && pixel.getGreen() > 140 && pixel.getBlue() < 110)
                    ++nameInk;
            }
        EXPECT_GT (nameInk, 40);

        // Controls are drawn over it: the whole picture is close to the art but not equal to it.
        const auto whole = differenceFromArt (shot, mid, c.offset, { c.offset, 0, 770, 360 });
        EXPECT_GT (whole, 1.0);
        EXPECT_LT (whole, 25.0);
    }
}

// Under a window manager a pop-up sits inside the manager's frame, not straight under the root;
// the tool finds it there, as it shows on a desktop.
TEST (EditorHost, PopupScreenshotsUnderAWindowManager)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    struct Case { const char* popup; int width, height; };
    const Case cases[] = { { "lfo", 325, 214 }, { "formants", 1104, 394 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.popup);
        juce::TemporaryFile png (".png");
        int exitCode = 0;
        const auto log = HostTool::run ("screenshot", { "--open", c.popup, "--out", png.getFile().getFullPathName() }, exitCode);
        ASSERT_EQ (exitCode, 0) << log;

        const auto shot = juce::ImageFileFormat::loadFrom (png.getFile());
        EXPECT_EQ (shot.getWidth(), c.width);
        EXPECT_EQ (shot.getHeight(), c.height);
    }
}
