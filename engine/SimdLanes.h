#pragma once

#include <cstdint>
#include <cstring>

/** Four single-precision lanes (GCC/Clang vector extensions): one SSE2 register, the
    x86-64 baseline. Each lane gets exactly the IEEE operation a scalar register would,
    as long as no multiply-add is fused (the engine is built with -ffp-contract=off). */
typedef float        LaneFloats  __attribute__ ((vector_size (16)));
typedef std::int32_t LaneInts    __attribute__ ((vector_size (16)));
typedef double       LaneDoubles __attribute__ ((vector_size (32)));

/** Four consecutive floats in and out of a register, at any alignment. */
inline LaneFloats loadLanes (const float* p) noexcept      { LaneFloats v; std::memcpy (&v, p, sizeof (v)); return v; }
inline void storeLanes (float* p, LaneFloats v) noexcept    { std::memcpy (p, &v, sizeof (v)); }
