#include "cli/LargeBlocks.h"

#include <malloc.h>

void ReturnLargeBlocksWhenFreed() {
    constexpr int kLargeBlock = 128 * 1024;
    // Set once, the threshold (and the trim threshold with it) stays put.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}
