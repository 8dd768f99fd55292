// The screenshot command: opens the plug-in's editor in a window, optionally clicks
// its panel triangles or pop-up buttons as a user would, and saves what the X screen shows.
#include "HostCommands.h"
#include "PaintWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <functional>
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

    /** Runs the message loop (which runs the plug-in too) until done() holds or the time is
        up. Every wait here ends on what it waits for; the time limit, generous for a busy
        machine, only turns a wait that never ends into a loud failure. */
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

    /** The first window that pick gives for one of under's mapped children, in stacking order
        from the bottom; 0 when it gives none. */
    Window firstFromViewableChildren (Display* display, Window under,
                                      const std::function<Window (Window, const XWindowAttributes&)>& pick)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, under, &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found = pick (children[i], attributes);
        }

        if (children != nullptr)
            XFree (children);
        return found;
    }

    /** The mapped top-level window with this title (a pop-up the plug-in opened), inside the
        frame a window manager may have put around it; 0 when there is none. */
    Window findWindowByTitle (Display* display, const juce::String& title, Window under = 0, int depth = 0)
    {
        if (under == 0)
            under = DefaultRootWindow (display);

        return firstFromViewableChildren (display, under, [&] (Window child, const XWindowAttributes&) -> Window
        {
            if (windowTitle (display, child) == title)
                return child;
            return depth < 2 ? findWindowByTitle (display, title, child, depth + 1) : 0;
        });
    }

    /** A window's place on the screen, empty when it is not mapped (or gone). */
    juce::Rectangle<int> screenBounds (Display* display, Window window)
    {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child = 0;

        if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
            || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    /** The plug-in's own window inside the host's: the host's top-level window holds JUCE's
        embedding window, which holds the plug-in's. It is the deepest mapped window below the
        host's of the editor's size; 0 until the plug-in has made and mapped it. */
    Window pluginWindow (Display* display, Window under, juce::Point<int> size, int depth = 0)
    {
        return firstFromViewableChildren (display, under, [&] (Window child, const XWindowAttributes& attributes) -> Window
        {
            if (attributes.width != size.x || attributes.height != size.y)
                return 0;

            const auto deeper = pluginWindow (display, child, size, depth + 1);
            return deeper == 0 && depth >= 1 ? child : deeper;
        });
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

    // Generous: each wait ends on its condition, and on a starved machine that can take long.
    constexpr int timeoutMs = 60000;
    const auto fail = [] (const juce::String& why)
    {
        std::cerr << "screenshot: " << why << "\n";
        return 1;
    };

    PaintWatch paintWatch (display.get());
    if (! paintWatch.available())
        return fail ("the X server has no DAMAGE extension, which tells when the editor has drawn itself");

    const auto editorSize = [&editor] { return juce::Point<int> (editor->getWidth(), editor->getHeight()); };
    const auto findPluginWindow = [&]
    {
        auto* peer = window.getPeer();
        return peer == nullptr ? Window (0) : pluginWindow (display.get(), (Window) (juce::pointer_sized_uint) peer->getNativeHandle(), editorSize());
    };

    // The plug-in's window at the editor's present size; it follows the editor when it grows.
    Window plugin = 0;
    const auto pluginAtEditorSize = [&]
    {
        plugin = findPluginWindow();
        return plugin != 0;
    };

    if (! settleUntil (pluginAtEditorSize, timeoutMs))
        return fail ("the plug-in's window did not show in the editor");

    juce::String why;
    const auto drawn = [&] (Window w, juce::Point<int> size)
    {
        return paintWatch.waitUntilDrawn (w, size, [] { settle (20); }, timeoutMs, why);
    };

    // Clicks go where the plug-in has laid its controls out: on a drawn window.
    if (! drawn (plugin, editorSize()))
        return fail (why);

    const auto editorOrigin = [&editor] { return editor->getScreenPosition(); };
    int offset = 0;

    // Each open panel makes the editor 110 px wider, and the plug-in's window with it.
    const auto clickPanel = [&] (juce::Point<int> triangle)
    {
        const int widthBefore = editor->getWidth();
        clickAt (display.get(), editorOrigin() + triangle);
        return settleUntil ([&] { return editor->getWidth() == widthBefore + 110 && pluginAtEditorSize(); }, timeoutMs);
    };

    if (modPanel)
    {
        if (! clickPanel (leftTriangle))
            return fail ("the modulation panel did not open");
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
        }, timeoutMs);

        if (menu.isEmpty())
            return fail ("the source menu did not open");

        // JUCE's menus ignore a click in their first quarter second after they were made, by
        // the plug-in's clock. The menu was made before it showed, and a click is handled
        // after it is sent: one sent 300 ms after the menu showed is taken. Clicking again
        // instead, when a slow menu has not closed yet, could land on the editor below.
        const auto shownAt = juce::Time::getMillisecondCounter();
        settleUntil ([shownAt] { return juce::Time::getMillisecondCounter() > shownAt + 300; }, timeoutMs);

        // Four items of equal height fill the menu.
        const int item = sourceNames.indexOf (source);
        const juce::Point<int> itemPoint { menu.getCentreX(), menu.getY() + menu.getHeight() * (2 * item + 1) / (2 * sourceNames.size()) };
        clickAt (display.get(), itemPoint);

        if (! settleUntil ([&] { return mappedTopWindows (display.get()).size() == before.size(); }, timeoutMs))
            return fail ("the source menu did not close when its item was clicked");
    }
    if (panels == "detune" || panels == "both")
    {
        if (! clickPanel (rightTriangle.translated (offset, 0)))
            return fail ("the detune panel did not open");
    }

    // The picture shows a window once it has drawn all of itself at its present size: the
    // editor with its panels, or the pop-up.
    Window shown = plugin;
    if (popup.isNotEmpty())
    {
        const bool lfo = popup == "lfo";
        clickAt (display.get(), editorOrigin() + (lfo ? lfoSettingsButton : advancedButton).translated (offset, 0));
        const auto title = lfo ? "LFO Settings" : "Edit Formants";
        if (! settleUntil ([&] { return (shown = findWindowByTitle (display.get(), title)) != 0; }, timeoutMs))
            return fail (juce::String ("the ") + popup + " window did not open");
    }

    const auto shownSize = screenBounds (display.get(), shown);
    if (! drawn (shown, { shownSize.getWidth(), shownSize.getHeight() }))
        return fail (why);

    // A window manager may still move the pop-up's frame: the place is read last.
    auto area = screenBounds (display.get(), shown);
    if (area.getWidth() != shownSize.getWidth() || area.getHeight() != shownSize.getHeight())
        return fail ("the window changed its size while it was being drawn");

    const auto picture = grabScreen (display.get(), area);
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
