#include "platform/FileReplace.h"

bool replaceFileContent (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return false;

        if (size > 0 && ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A full disk can leave a short file behind a stream that reported nothing.
    if (temp.getFile().getSize() != (juce::int64) size)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}
