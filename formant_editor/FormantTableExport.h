#pragma once

#include <juce_core/juce_core.h>

/** The live formant table as source text in the layout of the factory table's array
    literal, lines ending in "\n". */
juce::String makeFormantTableExportText();

/** Replaces target with the export text (UTF-8, no byte-order mark, "\r\n" line ends)
    through a hidden temporary file beside it; the target is left as it was unless the
    whole text was written. Returns false on any failure. */
bool writeFormantTableExport (const juce::File& target);

/** Writes "FormantsTable_export.txt" on the user's Desktop (the home folder where there is
    no Desktop). Returns false when it could not be written. */
bool exportTable();
