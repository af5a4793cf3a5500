#pragma once

#include <cstdint>

/// The game's random integers: a minimal-standard linear congruential generator (x' = 48271 x mod 2^31 - 1)
/// and a uniform draw over an inclusive range that builds candidates of as many bits as the range needs
/// from whole words of the generator and draws again when one falls outside. `Util::random` keeps the one
/// instance of the process; tests make their own from a known seed.
class MinimalStandardRandom {
  public:
    static constexpr std::uint32_t MODULUS = 2147483647u;
    static constexpr std::uint32_t MULTIPLIER = 48271u;
    static constexpr std::uint32_t MIN = 1;
    static constexpr std::uint32_t MAX = MODULUS - 1;

    /// The seed is taken modulo 2^31 - 1; 0 becomes 1.
    explicit MinimalStandardRandom(std::uint32_t seed);

    /// The next output, 1 ... 2^31 - 2.
    std::uint32_t next();
    /// A uniform integer in [a, b]; a when a >= b, without drawing.
    int uniform(int a, int b);

  private:
    /// A uniform value of `bits` bits (1-32).
    std::uint32_t bitsOf(int bits);

    std::uint32_t state_;
};
