#pragma once

#include <cstdint>

// The arrays the view draws from are kept between frames and rebuilt when
// their data may have changed: after every change the controller sees (a
// project command, a conversion, a setting), not when the camera moves.
void InvalidateDrawCaches();
std::uint64_t DrawCacheGeneration();
