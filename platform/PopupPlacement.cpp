#include "platform/PopupPlacement.h"

namespace
{
    int keptInside (int start, int length, int areaStart, int areaEnd)
    {
        return juce::jmax (areaStart, juce::jmin (start, areaEnd - length));
    }
}

void placePopupWindow (juce::DocumentWindow& window, juce::Rectangle<int> wanted, juce::Component& editor)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor.getScreenBounds());

    if (display == nullptr)
    {
        window.setBounds (wanted);
        return;
    }

    // A native title bar and border lie outside the window's bounds; they must fit too.
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;

    const auto area = frame.subtractedFrom (display->userArea);
    window.setBounds (keptInside (wanted.getX(), wanted.getWidth(), area.getX(), area.getRight()),
                      keptInside (wanted.getY(), wanted.getHeight(), area.getY(), area.getBottom()),
                      wanted.getWidth(), wanted.getHeight());
}
