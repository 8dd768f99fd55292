/*
 * Disables or hides a control only after closing any label editor inside it, discarding its text.
 * The component tree is walked recursively to find those editors.
 */
#include "editor/controls/QuietSwitch.h"

void QuietSwitch::dropTypedText (juce::Component& control)
{
    if (auto* label = dynamic_cast<juce::Label*> (&control); label != nullptr && label->isBeingEdited())
        label->hideEditor (true);

    // Recursing into every child reaches labels nested at any depth.
    for (auto* child : control.getChildren())
        dropTypedText (*child);
}

void QuietSwitch::setEnabled (juce::Component& control, bool enabled)
{
    // A control that is already disabled is left as it is, with no text dropped.
    if (! enabled && control.isEnabled())
        dropTypedText (control);

    control.setEnabled (enabled);
}

void QuietSwitch::setVisible (juce::Component& control, bool visible)
{
    if (! visible && control.isVisible())
        dropTypedText (control);

    control.setVisible (visible);
}
