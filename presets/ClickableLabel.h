#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A label that runs onClick when its text itself is clicked with the left button. */
class ClickableLabel : public juce::Label
{
public:
    ClickableLabel() = default;
    ~ClickableLabel() override;

    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};
