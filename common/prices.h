#pragma once

// The gas prices a user can set, in whole cents: $1.00 to $3.00 in steps of
// one cent.
namespace Tollvane::Prices {
inline constexpr int LowestCents = 100;
inline constexpr int HighestCents = 300;
inline constexpr int StepCents = 1;
inline constexpr int InitialCents = 150;
// How many distinct prices there are (201).
inline constexpr int Count = (HighestCents - LowestCents) / StepCents + 1;

constexpr bool isValidCents(int cents)
{
    return cents >= LowestCents && cents <= HighestCents && (cents - LowestCents) % StepCents == 0;
}
} // namespace Tollvane::Prices
