// halcyra_gallery: writes pictures of the controls, the editor, the pop-up windows and the
// preset bar into a folder, for a person to look at. Needs an X display (Xvfb will do).

#include "Gallery.h"

#include "ImageProbe.h"
#include "ScopedHome.h"
#include "X11WindowProbe.h"

#include <iostream>

namespace Gallery
{
bool save (const juce::Image& image, const juce::File& file)
{
    const auto png = ImageProbe::pngBytes (image);
    return file.replaceWithData (png.getData(), png.getSize());
}

juce::Image snapshot (juce::Component& component, float scale, juce::Rectangle<int> area)
{
    return component.createComponentSnapshot (area.isEmpty() ? component.getLocalBounds() : area, true, scale);
}
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: halcyra_gallery <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot make " << folder.getFullPathName() << "\n";
        return 1;
    }

    // A home of its own, made before JUCE starts: the preset bar shows (and makes) the presets
    // folder of whatever home it finds, and the pictures must not depend on the user's presets.
    const ScopedHome home;
    const juce::ScopedJuceInitialiser_GUI juceInit;
    X11WindowProbe::ignoreXErrorsLikeAHost();

    Gallery::writeControls (folder);
    Gallery::writeEditor (folder);
    Gallery::writePopups (folder);
    Gallery::writePresetBar (folder);

    const auto pictures = folder.findChildFiles (juce::File::findFiles, false, "*.png");
    std::cout << "wrote " << pictures.size() << " pictures to " << folder.getFullPathName() << "\n";
    return 0;
}
