#pragma once

/** How the mod wheel's and channel pressure's amounts read on their sliders: in percent,
    with the vowel amounts stored negated. Destination ids are those of the destination boxes. */
namespace ModulationAmount
{
    constexpr int vowelDestination = 1;
    constexpr int lfoDestination = 2;

    /** The slider's value for an amount stored for a destination. */
    inline double shown (int destinationId, float stored) noexcept
    {
        return (destinationId == vowelDestination ? -100.0 : 100.0) * (double) stored;
    }

    /** The amount to store for a destination from the slider's value. */
    inline float stored (int destinationId, double shown) noexcept
    {
        return (float) (shown / (destinationId == vowelDestination ? -100.0 : 100.0));
    }
}
