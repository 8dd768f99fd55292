#pragma once

/** One slot of the mono-mode held-note stack. note -1 means the slot is empty. */
struct HeldNote
{
    int note = -1;
    int order = 0; // larger is newer
};
