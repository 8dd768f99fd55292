#include "LfoSineTable.h"

#include <cmath>

std::atomic<float> lfoSineTable[lfoSineTableSize] {};

void fillLfoSineTable() noexcept
{
    for (int i = 0; i < lfoSineTableSize; ++i)
    {
        // Both products in single precision, so every instance writes identical bits.
        const float x = ((float) i * 0.00048828125f) * 6.2831855f;
        lfoSineTable[i].store (std::sin (x), std::memory_order_relaxed);
    }
}
