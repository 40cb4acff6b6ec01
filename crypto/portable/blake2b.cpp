/*
 * Computes Blake2b digests from data fed in pieces. update gathers bytes in block_ and compresses
 * a full one once more data follows; final pads and compresses the last. After final the state is
 * spent, so another digest needs a new object. The block is filled as bytes but read as native
 * words, which needs a little-endian processor.
 */
#include "crypto/portable/blake2b.hpp"

#include "console/wipe.hpp"
#include "crypto/portable/bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace crypto::portable {
namespace {

constexpr std::array<std::uint64_t, 8> iv = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

constexpr std::uint8_t sigma[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0}};

constexpr int rounds = 12;

// A call, not inlined as Argon2's is: Blake2b compresses some 70 blocks a derivation, and
// inlined it would save 5% of one at 64 KiB and three passes for 1.9 KB of DOS code.
void mix(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d, std::uint64_t x,
         std::uint64_t y) {
    a += b + x;
    d = std::rotr(d ^ a, 32);
    c += d;
    b = std::rotr(b ^ c, 24);
    a += b + y;
    d = std::rotr(d ^ a, 16);
    c += d;
    b = std::rotr(b ^ c, 63);
}

std::uint8_t* bytes_of(std::array<std::uint64_t, 16>& words) {
    return reinterpret_cast<std::uint8_t*>(words.data());
}

}  // namespace

// The length is part of the starting state (0x01010020 is XORed in for 32 bytes), so a short
// digest is not the beginning of a longer one.
Blake2b::Blake2b(std::size_t digest_bytes) : state_(iv), digest_bytes_(digest_bytes) {
    // The parameter block of a plain hash: digest length, no key, fanout and depth 1.
    state_[0] ^= 0x01010000 ^ digest_bytes;
}

// Argon2's seed passes the password through this class, so all three buffers may hold traces of
// it.
Blake2b::~Blake2b() {
    wipe(state_.data(), sizeof state_);
    wipe(block_.data(), sizeof block_);
    wipe(work_.data(), sizeof work_);
}

void Blake2b::compress(bool last) {
    auto& v = work_;
    const auto& m = block_;
    for (int i = 0; i < 8; ++i) {
        v[i] = state_[i];
        v[i + 8] = iv[i];
    }
    // counted_ must already include this block's bytes. The counter's upper word, v[13], is left
    // as for a count below 2^64.
    v[12] ^= counted_;
    if (last) v[14] = ~v[14];
    for (int r = 0; r < rounds; ++r) {
        // Twelve rounds share ten rows: rounds 10 and 11 use rows 0 and 1 again.
        const std::uint8_t* s = sigma[r % 10];
        mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
        mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
        mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
        mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
        // The four calls above mix the columns of the 4 by 4 state, these four its diagonals,
        // which carries a change from one column to the others.
        mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
        mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
        mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
        mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i) state_[i] ^= v[i] ^ v[i + 8];
}

void Blake2b::update(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        // The last block is compressed by final, so a full block waits for more data.
        if (filled_ == block_bytes) {
            counted_ += block_bytes;
            compress(false);
            filled_ = 0;
        }
        // Of 200 bytes given to an empty block, 128 are copied first and compressed on the next
        // turn, and 72 stay for later.
        const std::size_t n = std::min(block_bytes - filled_, data.size());
        std::memcpy(bytes_of(block_) + filled_, data.data(), n);
        filled_ += n;
        data = data.subspan(n);
    }
}

void Blake2b::update_le32(std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    update(bytes);
}

void Blake2b::final(std::span<std::uint8_t> digest) {
    // Counts the real bytes, not the zeros added next; an empty message compresses one zero block
    // with a count of 0.
    counted_ += filled_;
    std::memset(bytes_of(block_) + filled_, 0, block_bytes - filled_);
    compress(true);
    // `digest` may be longer than digest_bytes_, as the 64-byte buffer of hash_long can be; the
    // rest of it stays untouched.
    std::memcpy(digest.data(), state_.data(), std::min(digest.size(), digest_bytes_));
}

}  // namespace crypto::portable
