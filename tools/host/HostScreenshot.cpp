// The screenshot command: opens the plug-in's editor in a window, optionally clicks
// its panel triangles or pop-up buttons as a user would, and saves what the X screen shows.
#include "HostCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
    struct DisplayCloser
    {
        void operator() (Display* d) const { XCloseDisplay (d); }
    };
    using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

    void settle (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until done() holds or the time is up; a busy machine maps and
        paints late, so fixed waits alone miss it. */
    template <typename Condition>
    bool settleUntil (Condition done, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            settle (20);
        }
        return true;
    }

    /** Moves the pointer to a screen point and clicks there, through the X server like a real
        mouse. The server keeps the events in order, so nothing waits between them; the caller
        waits for what the click does. */
    void clickAt (Display* display, juce::Point<int> screenPoint)
    {
        XTestFakeMotionEvent (display, -1, screenPoint.x, screenPoint.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
    }

    juce::Image grabScreen (Display* display, juce::Rectangle<int> area)
    {
        // X can only read what is on the screen (a wide pop-up may hang over its left edge).
        area = area.getIntersection ({ DisplayWidth (display, DefaultScreen (display)),
                                       DisplayHeight (display, DefaultScreen (display)) });
        if (area.isEmpty())
            return {};

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        auto* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (ximage == nullptr)
            return {};

        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (ximage, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                           (juce::uint8) ((p >> 8) & 0xff),
                                                           (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (ximage);
        return picture;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // A window mapped but not yet painted shows one colour; our windows never do.
    bool isOneColour (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                    return false;
        return true;
    }

    /** Waits until what the screen shows in area is painted and stops changing (nothing pending). */
    juce::Image grabSettled (Display* display, juce::Rectangle<int> area, int timeoutMs)
    {
        auto previous = grabScreen (display, area);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            settle (150);
            auto next = grabScreen (display, area);

            if (next.isValid() && ! isOneColour (next) && samePixels (previous, next))
                return next;

            previous = next;
        }

        return previous;
    }

    /** A window's title as JUCE sets it: WM_NAME in whatever text encoding it was stored. */
    juce::String windowTitle (Display* display, Window window)
    {
        XTextProperty property {};
        juce::String title;

        if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
        {
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= 0 && count > 0 && list != nullptr)
                title = juce::String::fromUTF8 (list[0]);
            if (list != nullptr)
                XFreeStringList (list);
            XFree (property.value);
        }

        return title;
    }

    /** Screen bounds of the mapped top-level window with this title (a pop-up the plug-in opened),
        inside the frame a window manager may have put around it. */
    juce::Rectangle<int> findWindowByTitle (Display* display, const juce::String& title, Window under = 0, int depth = 0)
    {
        if (under == 0)
            under = DefaultRootWindow (display);

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        juce::Rectangle<int> found;

        if (XQueryTree (display, under, &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
        {
            XWindowAttributes attributes;
            int x = 0, y = 0;
            Window child = 0;

            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            if (windowTitle (display, children[i]) == title
                && XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &child) != 0)
                found = { x, y, attributes.width, attributes.height };
            else if (depth < 2)
                found = findWindowByTitle (display, title, children[i], depth + 1);
        }

        if (children != nullptr)
            XFree (children);
        return found;
    }

    /** Screen bounds of every mapped window straight under the root (JUCE's windows and menus). */
    std::vector<juce::Rectangle<int>> mappedTopWindows (Display* display)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<juce::Rectangle<int>> found;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found.push_back ({ attributes.x, attributes.y, attributes.width, attributes.height });
        }

        if (children != nullptr)
            XFree (children);
        return found;
    }

    // The modulation panel's source box (editor pixels) and its items, in menu order.
    const juce::Point<int> sourceBox { 55, 92 };
    const juce::StringArray sourceNames { "velocity", "wheel", "touch", "bend" };

    // Where the editor's own controls sit (editor pixels, both side panels closed);
    // the left panel moves the main area 110 px to the right.
    const juce::Point<int> leftTriangle { 14, 180 }, rightTriangle { 756, 180 };
    const juce::Point<int> lfoSettingsButton { 552, 234 }, advancedButton { 389, 34 };

    bool writePng (const juce::Image& picture, const juce::File& outFile)
    {
        outFile.deleteFile();
        juce::FileOutputStream out (outFile);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (picture, out);
    }
}

namespace HostCommands
{
int screenshot (juce::AudioPluginInstance& instance, const juce::StringPairArray& options)
{
    const auto panels = options.getValue ("panels", "none");
    const auto popup = options.getValue ("open", {});
    const auto source = options.getValue ("source", {});
    const bool modPanel = panels == "mod" || panels == "both";

    if (options["out"].isEmpty()
        || ! juce::StringArray { "none", "mod", "detune", "both" }.contains (panels)
        || ! juce::StringArray { "", "lfo", "formants" }.contains (popup)
        || (source.isNotEmpty() && (! sourceNames.contains (source) || ! modPanel)))
    {
        std::cerr << "screenshot needs --out file.png [--panels none|mod|detune|both] [--open lfo|formants]\n"
                     "    [--source velocity|wheel|touch|bend] (with the modulation panel open)\n";
        return 2;
    }

    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
    {
        std::cerr << "screenshot needs an X display\n";
        return 1;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "the plug-in has no editor\n";
        return 1;
    }

    juce::DocumentWindow window ("Halcyra", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (editor.get(), true);
    // Room on the left for the "Edit Formants" window, which opens centred under "Advanced".
    window.setTopLeftPosition (400, 100);
    window.setVisible (true);

    // Let the plug-in's own window map and paint before anything is clicked.
    settleUntil ([&] { return editor->isShowing() && editor->getPeer() != nullptr; }, 10000);
    grabSettled (display.get(), editor->getScreenBounds(), 10000);

    const auto editorOrigin = [&editor] { return editor->getScreenPosition(); };
    int offset = 0;

    // Each open panel makes the editor 110 px wider; wait for that rather than for a time.
    const auto clickPanel = [&] (juce::Point<int> triangle)
    {
        const int widthBefore = editor->getWidth();
        clickAt (display.get(), editorOrigin() + triangle);
        settleUntil ([&] { return editor->getWidth() > widthBefore; }, 10000);
    };

    if (modPanel)
    {
        clickPanel (leftTriangle);
        offset = 110;
    }

    // Choose the source as a user would: open the box's menu, click the item.
    if (source.isNotEmpty())
    {
        const auto before = mappedTopWindows (display.get());
        clickAt (display.get(), editorOrigin() + sourceBox);

        juce::Rectangle<int> menu;
        settleUntil ([&]
        {
            for (const auto& w : mappedTopWindows (display.get()))
                if (std::find (before.begin(), before.end(), w) == before.end())
                    menu = w;
            return ! menu.isEmpty();
        }, 10000);

        if (menu.isEmpty())
        {
            std::cerr << "the source menu did not open\n";
            return 1;
        }

        // Four items of equal height fill the menu.
        const int item = sourceNames.indexOf (source);
        const juce::Point<int> itemPoint { menu.getCentreX(), menu.getY() + menu.getHeight() * (2 * item + 1) / (2 * sourceNames.size()) };
        const auto menuClosed = [&] { return mappedTopWindows (display.get()).size() == before.size(); };

        // JUCE's menus ignore a click in their first quarter second: click until the menu
        // closes, each time after waiting long enough for a taken click to close it.
        for (int attempt = 0; attempt < 10 && ! menuClosed(); ++attempt)
        {
            clickAt (display.get(), itemPoint);
            settleUntil (menuClosed, 1000);
        }
        // Without a compositor the closed menu's pixels stay on the screen until the editor repaints.
        editor->repaint();
    }
    if (panels == "detune" || panels == "both")
        clickPanel (rightTriangle.translated (offset, 0));

    juce::Rectangle<int> area;
    if (popup.isNotEmpty())
    {
        const bool lfo = popup == "lfo";
        clickAt (display.get(), editorOrigin() + (lfo ? lfoSettingsButton : advancedButton).translated (offset, 0));
        const auto title = lfo ? "LFO Settings" : "Edit Formants";
        settleUntil ([&] { return ! findWindowByTitle (display.get(), title).isEmpty(); }, 10000);
        area = findWindowByTitle (display.get(), title);
        if (area.isEmpty())
        {
            std::cerr << "the " << popup << " window did not open\n";
            return 1;
        }
    }
    else
    {
        area = editor->getScreenBounds();
    }

    const auto picture = grabSettled (display.get(), area, 10000);
    area.setSize (picture.getWidth(), picture.getHeight());

    window.clearContentComponent();
    editor.reset();

    const auto outFile = fileArgument (options["out"]);
    if (! picture.isValid() || ! writePng (picture, outFile))
    {
        std::cerr << "could not write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "screenshot " << area.getWidth() << "x" << area.getHeight() << "\n";
    return 0;
}
}
