#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A file chooser as juce::FileChooser gives one: the desktop's own dialog where there is one
    (zenity or kdialog), else JUCE's chooser window. JUCE's window, left to juce::FileChooser,
    maps before anything can own it or settle its place; here it is built from the same JUCE
    parts and shown as our pop-ups are (showPopupWindow), at the place JUCE gives it, and so is
    its question before a file is replaced, owned by the chooser's window. JUCE's window is
    deleted once the user has chosen or cancelled, before done is called. */
class OwnedFileChooser
{
public:
    OwnedFileChooser (const juce::String& title, const juce::File& startingFile, const juce::String& patterns);
    ~OwnedFileChooser();

    /** Opens the chooser, with JUCE's window owned by owner's; done is called on the message
        thread once the user has chosen or cancelled, and never after this is deleted. */
    void launchAsync (int flags, std::function<void (const OwnedFileChooser&)> done, juce::Component* owner);

    /** Whether it has been launched and the user has not yet chosen or cancelled. */
    bool isOpen() const { return open; }

    /** The chosen file, or an empty File when cancelled or not yet chosen. */
    juce::File getResult() const { return result; }

private:
    struct JuceWindow;

    const juce::String title, patterns;
    const juce::File startingFile;
    std::unique_ptr<juce::FileChooser> platformDialog;
    std::unique_ptr<JuceWindow> juceWindow;
    juce::File result;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (OwnedFileChooser)
};
