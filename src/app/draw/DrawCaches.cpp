/*
 * Counts invalidations, so that a cache can tell whether it was built before the latest one.
 */
#include "app/draw/DrawCaches.h"

namespace {

// Starts above 0, the number an unbuilt cache carries.
std::uint64_t generation = 1;

}  // namespace

void InvalidateDrawCaches() { ++generation; }

std::uint64_t DrawCacheGeneration() { return generation; }
