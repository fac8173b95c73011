#include "encounter/dice.h"

int CSeededDice::RollD6() {
    // 2^64 is not a multiple of 6: the values at or above the largest multiple are drawn again.
    constexpr uint64_t kLimit = UINT64_MAX - UINT64_MAX % 6;
    for (;;) {
        const uint64_t n = m_rng();
        if (n < kLimit) return static_cast<int>(n % 6) + 1;
    }
}

std::unique_ptr<IDice> MakePlayDice() {
    std::random_device device;
    const uint64_t nSeed = (static_cast<uint64_t>(device()) << 32) ^ device();
    return std::make_unique<CSeededDice>(nSeed);
}
