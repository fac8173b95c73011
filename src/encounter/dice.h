// The dice of an encounter: six-sided dice behind one interface, so that play rolls fresh dice and a
// test or `folkrin-npc initiative --seed N` rolls the same ones every time.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

class IDice {
public:
    virtual ~IDice() = default;
    // One six-sided die: 1 to 6.
    virtual int RollD6() = 0;
};

// Dice from a 64-bit Mersenne Twister with a given seed. The same seed gives the same dice on every
// system: each die is taken from the generator's raw output (rejecting the few values that would
// favour a face), not from a standard distribution, whose results the library may choose.
class CSeededDice : public IDice {
public:
    explicit CSeededDice(uint64_t nSeed) : m_rng(nSeed) {}
    int RollD6() override;

private:
    std::mt19937_64 m_rng;
};

// Dice for play: a seeded generator whose seed comes from std::random_device.
std::unique_ptr<IDice> MakePlayDice();
