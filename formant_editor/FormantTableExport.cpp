/*
 * Turns the live formant table into C++ source text shaped like the factory array literal, and
 * writes it to a file. makeFormantTableExportText walks five voice types, five vowels and five
 * formants, printing three values for each formant. writeFormantTableExport converts the text's
 * "\n" ends to CRLF and hands the bytes to replaceFileContent. exportTable only chooses the
 * Desktop target.
 */
#include "formant_editor/FormantTableExport.h"

#include "editor/EditorTexts.h"
#include "engine/FormantsTable.h"
#include "platform/FileReplace.h"
#include "platform/SpecialFolders.h"

namespace
{
    // Indexed by v below, so this order is the order in which the export labels each table row.
    const char* const exportVowelNames[] = { "oh", "ee", "eh", "ah", "oo" };

    juce::String number (float value, int decimals)
    {
        // The second argument is the fixed number of digits after the point, e.g. number (700.0f,
        // 1) gives "700.0".
        return juce::String ((double) value, decimals);
    }
}

juce::String makeFormantTableExportText()
{
    juce::String text;
    text << juce::String (juce::CharPointer_UTF8 ("// Exported from the Debug Panel \xe2\x80\x94 paste in to replace the array literal in FormantsTable"))
         << "\n\n";

    for (int t = 0; t < 5; ++t)
    {
        text << "    // ---- " << EditorTexts::voiceTypeNames[t] << " (index " << t << ") ----\n";
        text << "    {\n";

        for (int v = 0; v < 5; ++v)
        {
            text << "        // \"" << exportVowelNames[v] << "\"\n";
            text << "        { ";

            for (int k = 0; k < 5; ++k)
            {
                text << "{ " << number (formantsTable.get (t, v, k, 0), 1) << "f, "
                             << number (formantsTable.get (t, v, k, 1), 5) << "f, "
                             << number (formantsTable.get (t, v, k, 2), 4) << "f }";
                if (k < 4)
                    text << ", ";
                // The line breaks after the second formant, so each vowel prints on two lines:
                // formants 0 and 1, then 2 to 4 indented beneath them.
                if (k == 1)
                    text << "\n          ";
            }

            // Commas go only between entries, never after the last vowel (v = 4) or the last voice
            // type (t = 4), which keeps the literal valid.
            text << " }" << (v < 4 ? "," : "") << "\n";
        }

        text << "    }" << (t < 4 ? ",\n\n" : "\n");
    }

    return text;
}

bool writeFormantTableExport (const juce::File& target)
{
    // An empty File or a parent folder that does not exist fails here, before any temporary file
    // is tried beside it.
    if (target == juce::File() || ! target.getParentDirectory().isDirectory())
        return false;

    // CRLF line ends; written whole or not at all (a full disk must not
    // replace a good file with half a table).
    juce::MemoryOutputStream text;
    // Plain UTF-8 with no byte-order mark; each "\n" in the text is written as "\r\n".
    text.writeText (makeFormantTableExportText(), false, false, "\r\n");
    return replaceFileContent (target, text.getData(), text.getDataSize());
}

bool exportTable()
{
    const auto folder = SpecialFolders::getDesktopFolder();
    // An empty File means no folder was found, so nothing is written.
    if (folder == juce::File())
        return false;

    return writeFormantTableExport (folder.getChildFile ("FormantsTable_export.txt"));
}
