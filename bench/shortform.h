#pragma once

// The short form of a bench: with Z5_BENCH_SHORT set in its environment a
// bench runs at a small size, one round, and prints its figures without
// holding them against its goals, so that a run checks only that the bench
// still works to its end (its own checks included). CTest runs every bench
// this way once.

#include <QtGlobal>

namespace bench {

inline bool shortForm()
{
    return qEnvironmentVariableIsSet("Z5_BENCH_SHORT");
}

// full in the full form, small in the short one.
template <typename T>
T sized(T full, T small)
{
    return shortForm() ? small : full;
}

// Whether the exit status counts the figures as within their goal: always
// in the short form, whose sizes and single round are not what the goal is
// set for.
inline bool withinGoal(bool met)
{
    return met || shortForm();
}

} // namespace bench
