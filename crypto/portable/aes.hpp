#pragma once

// AES-256, the forward cipher only, which is all that GCM needs.

#include <array>
#include <cstdint>
#include <span>

namespace crypto::portable {

class Aes256 {
public:
    // A block as four big-endian words.
    using Words = std::array<std::uint32_t, 4>;

    explicit Aes256(std::span<const std::uint8_t, 32> key);
    ~Aes256();
    Aes256(const Aes256&) = delete;
    Aes256& operator=(const Aes256&) = delete;

    Words encrypt(const Words& in) const;

private:
    static constexpr int rounds = 14;
    std::array<std::uint32_t, 4 * (rounds + 1)> round_keys_;
};

}  // namespace crypto::portable
