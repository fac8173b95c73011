/*
 * Replaces the global operator new and delete so tests can reset and read the size of the largest
 * single request.
 */
#include "alloc_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_nLargest{0};
}

void ResetLargestAllocation() { g_nLargest = 0; }
size_t LargestAllocation() { return g_nLargest.load(); }

void* operator new(size_t n) {
    size_t seen = g_nLargest.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored a larger
    // size.
    while (n > seen && !g_nLargest.compare_exchange_weak(seen, n)) {
    }
    // Asks for at least one byte, since malloc(0) may return null.
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
