#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Runs work(0) ... work(count - 1) on up to `threads` threads; the first
// exception a task throws is thrown again here.
template <typename Work>
void ParallelFor(size_t count, int threads, Work work) {
    if (threads <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true)) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    int started = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(threads)));
    // Short of threads or memory, the work runs on the threads that did start.
    try {
        pool.reserve(static_cast<size_t>(started));
        for (int t = 1; t < started; ++t) pool.emplace_back(run);
    } catch (...) {
    }
    run();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}
