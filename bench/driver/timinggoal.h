#pragma once

// How far a timer's measured delay may stray from its goal.
constexpr double TimingToleranceMs = 5;
