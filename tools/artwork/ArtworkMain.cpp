// Writes the instrument's artwork into a resources folder:
//   halcyra_artwork <resources folder> [--mock <folder>]
// PNGs are 8-bit RGBA; JPEGs are written baseline here and made progressive by generate.sh.
#include "Art.h"

#include <iostream>

using namespace juce;

namespace
{
// Deletes any existing file first, because JUCE's FileOutputStream appends to a file that is
// already there, so a rerun would otherwise add the new bytes after the old image. The result is
// false if the stream cannot be opened, or if the writer reports a failure.
bool writeImage (const Image& image, const File& file, bool asJpeg)
{
    file.deleteFile();
    FileOutputStream out (file);
    if (! out.openedOk())
        return false;

    if (asJpeg)
    {
        JPEGImageFormat jpeg;
        jpeg.setQuality (0.92f);
        return jpeg.writeImageToStream (image, out);
    }

    return PNGImageFormat().writeImageToStream (image, out);
}

/** Width of a text in Josefin Sans Regular at a height, as the LFO window measures its "Envelope" toggle. */
float textWidth (const File& fontFile, const String& text, float height)
{
    // Returns 0 if the font file cannot be read. The typeface is built from the file's bytes in
    // memory, so the measurement depends on that file and not on any installed system font.
    MemoryBlock data;
    if (! fontFile.loadFileAsData (data))
        return 0.0f;

    auto typeface = Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    return Font (typeface).withHeight (height).getStringWidthFloat (text);
}
}

int main (int argc, char* argv[])
{
    // The exit codes are 2 for a usage error and 1 for a missing font or any image that failed its
    // size check or its write.
    if (argc < 2)
    {
        std::cerr << "usage: halcyra_artwork <resources folder> [--mock <folder>]\n";
        return 2;
    }

    const File resources = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const File regularFont = resources.getChildFile ("JosefinSans-Regular.ttf");
    const File boldFont = resources.getChildFile ("JosefinSans-Bold.ttf");
    // The regular font is required, because the envelope width below is measured in it.
    if (! regularFont.existsAsFile())
    {
        std::cerr << "missing " << regularFont.getFullPathName() << " (the LFO window layout is measured in it)\n";
        return 1;
    }

    // The same width goes to makeLfoBackground and writeMock, so the drawn knob columns line up
    // with the "Envelope" toggle as measured.
    const float envelopeWidth = textWidth (regularFont, "Envelope", 15.0f);

    // w and h are the pixel size each drawn image must have; a mismatch is treated as an error.
    struct Entry { const char* name; Image image; bool jpeg; int w, h; };
    // Every image is drawn here, before any size is checked or any file is written.
    const Entry entries[] = {
        { "knob",              art::makeKnob(),                        false, 140, 140 },
        { "knob_socket",       art::makeKnobSocket(),                  false, 160, 184 },
        { "groove_hor",        art::makeGrooveHorizontal(),            false, 328, 86 },
        { "groove_ver",        art::makeGrooveVertical(),              false, 86, 258 },
        { "thumb",             art::makeThumb(),                       false, 65, 50 },
        { "led_off",           art::makeLed (false),                   false, 100, 100 },
        { "led_on",            art::makeLed (true),                    false, 100, 100 },
        { "triangle",          art::makeTriangle(),                    false, 44, 98 },
        { "triangle_shadow",   art::makeTriangleShadow(),              false, 69, 129 },
        { "advanced_button",   art::makeAdvancedButton(),              false, 155, 56 },
        { "settings_button",   art::makeSettingsButton(),              false, 68, 64 },
        { "url_button",        art::makeUrlButton(),                   false, 268, 56 },
        { "mid",               art::makeMainBackground(),              true, 1540, 720 },
        { "left",              art::makeLeftBackground(),              true, 220, 720 },
        { "right",             art::makeRightBackground(),             true, 220, 720 },
        { "lfo_bg",            art::makeLfoBackground (envelopeWidth), true, 650, 428 },
        { "lfo_groove",        art::makeLfoGroove(),                   false, 258, 31 },
        { "lfo_thumb",         art::makeLfoThumb(),                    false, 53, 48 },
        { "debug_bg",          art::makeDebugBackground(),             true, 2208, 788 },
        { "debug_groove",      art::makeDebugGroove(),                 false, 31, 463 },
        { "debug_thumb",       art::makeDebugThumb(),                  false, 59, 93 },
    };

    // Holds each correctly sized image by name for writeMock, including any whose file write
    // failed.
    std::map<String, Image> images;
    bool ok = true;

    for (const auto& e : entries)
    {
        // An image of the wrong size is reported, not written and left out of the mock map, and it
        // makes the exit code 1.
        if (e.image.getWidth() != e.w || e.image.getHeight() != e.h)
        {
            std::cerr << e.name << ": drawn " << e.image.getWidth() << " x " << e.image.getHeight()
                      << ", expected " << e.w << " x " << e.h << "\n";
            ok = false;
            continue;
        }

        // For example, "mid" with jpeg set becomes mid.jpg, and "knob" becomes knob.png.
        const auto file = resources.getChildFile (String (e.name) + (e.jpeg ? ".jpg" : ".png"));
        if (! writeImage (e.image, file, e.jpeg))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            ok = false;
        }
        images[e.name] = e.image;
    }

    // Only arguments after the resources folder are scanned. Each "--mock" followed by a folder
    // writes one mock, and a trailing "--mock" with no folder is ignored because i + 1 must be
    // below argc.
    for (int i = 2; i + 1 < argc; ++i)
        if (String (argv[i]) == "--mock")
            art::writeMock (images, regularFont, boldFont, envelopeWidth,
                            File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]));

    std::cout << "\"Envelope\" at 15 px: " << envelopeWidth << " px wide\n";
    // Exits with 1 if any entry failed its size check or its write.
    return ok ? 0 : 1;
}
