#include "platform/OwnedFileChooser.h"

#include "platform/PopupShowing.h"

/** What juce::FileChooser builds for its own window, and the question it asks before a file
    is replaced. */
struct OwnedFileChooser::JuceWindow
{
    JuceWindow (const juce::String& title, const juce::File& startingFile, const juce::String& patterns, int flags)
        : filter (patterns, {}, {}),
          browser (flags, startingFile, &filter, nullptr),
          box (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId), nullptr),
          warnAboutOverwriting ((flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0)
    {
    }

    ~JuceWindow()
    {
        overwriteQuestion.reset();
        box.exitModalState (0);
    }

    /** Every way to OK (the button, a double-click, Return in the file box) ends in the OK
        button's click. JUCE would ask about an existing file with a window of its own, mapped
        before anything could own it; here the question is shown as our pop-ups are, owned by
        the chooser's window. */
    void takeOverOkButton()
    {
        for (auto* child : box.getContentComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == browser.getActionVerb())
                button->onClick = [this] { okPressed(); };
    }

    void okPressed()
    {
        const auto file = browser.getSelectedFile (0);

        if (! (warnAboutOverwriting && browser.isSaveMode() && file.exists()))
        {
            box.exitModalState (1);
            return;
        }

        // JUCE's own texts, as its chooser would ask.
        overwriteQuestion.reset (box.getLookAndFeel().createAlertWindow (
            TRANS ("File already exists"),
            TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName()) + "\n\n"
                + TRANS ("Are you sure you want to overwrite it?"),
            TRANS ("Overwrite"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::WarningIcon, 2, &box));

        auto& question = *overwriteQuestion;
        showPopupWindow (question, question.getBounds(), &box);

        // Cancel leaves the chooser open, as it was.
        question.enterModalState (true, juce::ModalCallbackFunction::create (
            [this, shown = juce::Component::SafePointer<juce::Component> (&question)] (int overwrite)
            {
                if (shown == nullptr)
                    return;

                overwriteQuestion.reset();

                if (overwrite != 0)
                    box.exitModalState (1);
            }), false);
    }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
    const bool warnAboutOverwriting;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion;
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
    open = true;

    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        platformDialog = std::make_unique<juce::FileChooser> (title, startingFile, patterns, true);
        platformDialog->launchAsync (flags, [this, done = std::move (done)] (const juce::FileChooser& chooser)
        {
            result = chooser.getResult();
            open = false;
            done (*this);
        });
        return;
    }

    juceWindow = std::make_unique<JuceWindow> (title, startingFile, patterns, flags);
    juceWindow->takeOverOkButton();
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

            // OK only ends the modal state, and Cancel only hides the window: as
            // juce::FileChooser does, the window goes before the caller hears of the choice.
            juceWindow.reset();
            open = false;
            done (*this);
        }), false);
}
