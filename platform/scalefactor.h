#pragma once

// The scale factor the user may set for the whole program (QT_SCALE_FACTOR).
// Qt takes any number there; zero, a negative or an absurd factor makes it
// hang or crash, so such a setting is dropped before the application starts.
namespace ScaleFactor {
inline constexpr double Lowest = 0.5;
inline constexpr double Highest = 8.0;

// Removes an unusable QT_SCALE_FACTOR from the environment with one warning
// line on standard error; leaves a usable one (or none) alone.
void dropUnusable();
} // namespace ScaleFactor
