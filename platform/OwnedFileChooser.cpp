#include "platform/OwnedFileChooser.h"

#include "platform/PopupShowing.h"

/** What juce::FileChooser builds for its own window. */
struct OwnedFileChooser::JuceWindow
{
    JuceWindow (const juce::String& title, const juce::File& startingFile, const juce::String& patterns, int flags)
        : filter (patterns, {}, {}),
          browser (flags, startingFile, &filter, nullptr),
          box (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
               browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
    {
    }

    ~JuceWindow() { box.exitModalState (0); }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
};

OwnedFileChooser::OwnedFileChooser (const juce::String& titleToUse, const juce::File& startingFileToUse,
                                    const juce::String& patternsToUse)
    : title (titleToUse), patterns (patternsToUse), startingFile (startingFileToUse)
{
}

OwnedFileChooser::~OwnedFileChooser() = default;

void OwnedFileChooser::launchAsync (int flags, std::function<void (const OwnedFileChooser&)> done, juce::Component* owner)
{
    result = juce::File();

    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        platformDialog = std::make_unique<juce::FileChooser> (title, startingFile, patterns, true);
        platformDialog->launchAsync (flags, [this, done = std::move (done)] (const juce::FileChooser& chooser)
        {
            result = chooser.getResult();
            done (*this);
        });
        return;
    }

    juceWindow = std::make_unique<JuceWindow> (title, startingFile, patterns, flags);
    auto& box = juceWindow->box;

    // Where juce::FileChooser would put it.
    box.centreWithDefaultSize (nullptr);
    showPopupWindow (box, box.getBounds(), owner);

    // The modal callback comes after the window has gone, and may come after this has.
    box.enterModalState (true, juce::ModalCallbackFunction::create (
        [this, done = std::move (done), shown = juce::Component::SafePointer<juce::Component> (&box)] (int chosen)
        {
            if (shown == nullptr)
                return;

            result = chosen != 0 ? juceWindow->browser.getSelectedFile (0) : juce::File();
            done (*this);
        }), false);
}
