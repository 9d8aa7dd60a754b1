#pragma once

// Makes every allocation of 128 KiB or more a mapping of its own that goes
// back to the system when it is freed.  glibc's default raises that
// threshold each time such a block is freed, after which large vectors of
// the worker threads stay behind, free but resident, in each thread's
// arena; a conversion on many threads then peaks far above what it holds.
void ReturnLargeBlocksWhenFreed();
