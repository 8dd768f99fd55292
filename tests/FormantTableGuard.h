#pragma once

#include "engine/FormantsTable.h"

/** Puts the process-wide formant tables and pitch-bend range back as they were,
    so a test that edits them cannot leak into the next one. */
struct FormantTableGuard
{
    FormantTableGuard()
    {
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            table[i] = formantsTable.get (i);
            shadow[i] = formantsTableShadow.get (i);
        }
        pitchBendRange = globalPitchBendRange.load();
    }

    ~FormantTableGuard()
    {
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            formantsTable.set (i, table[i]);
            formantsTableShadow.set (i, shadow[i]);
        }
        globalPitchBendRange.store (pitchBendRange);
    }

    float table[FormantsTableLayout::numValues];
    float shadow[FormantsTableLayout::numValues];
    int pitchBendRange = 2;
};
