#include "crypto/portable/aes.hpp"

#include "console/wipe.hpp"
#include "crypto/portable/bytes.hpp"

#include <bit>

namespace crypto::portable {
namespace {

// Multiplication by x in AES's field GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t times_x(std::uint8_t a) {
    return static_cast<std::uint8_t>(a << 1 ^ (a & 0x80 ? 0x1b : 0));
}

constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = times_x(a))
        if (b & 1) product ^= a;
    return product;
}

// The S-box: the inverse in the field, then the affine map.
constexpr std::array<std::uint8_t, 256> make_sbox() {
    std::array<std::uint8_t, 256> sbox{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t inverse = 0;
        for (int y = 1; y < 256 && x != 0; ++y)
            if (multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                inverse = static_cast<std::uint8_t>(y);
                break;
            }
        const auto rotl = [inverse](int n) {
            return static_cast<std::uint8_t>(inverse << n | inverse >> (8 - n));
        };
        sbox[x] = static_cast<std::uint8_t>(inverse ^ rotl(1) ^ rotl(2) ^ rotl(3) ^ rotl(4) ^ 0x63);
    }
    return sbox;
}

constexpr std::array<std::uint8_t, 256> sbox = make_sbox();

// SubBytes and MixColumns of one round in one look-up per byte of the state: the table maps a
// byte in row 0 of a column to what it adds to the mixed column, a big-endian word; a byte in row
// k adds that word rotated right by k bytes. One table and a rotation, not four tables: the four
// would be 4 KB of DOS's one near segment.
constexpr std::array<std::uint32_t, 256> make_table() {
    std::array<std::uint32_t, 256> table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = sbox[x];
        table[x] = std::uint32_t{multiply(s, 2)} << 24 | std::uint32_t{s} << 16 |
                   std::uint32_t{s} << 8 | multiply(s, 3);
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = make_table();

// What the bytes of row 0 of a, row 1 of b, row 2 of c and row 3 of d add to a mixed column.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                               std::uint32_t d) {
    return table[a >> 24] ^ std::rotr(table[b >> 16 & 0xff], 8) ^
           std::rotr(table[c >> 8 & 0xff], 16) ^ std::rotr(table[d & 0xff], 24);
}

// The S-box on the top byte of a, the second of b, the third of c and the last of d.
[[gnu::always_inline]] inline std::uint32_t substitute(std::uint32_t a, std::uint32_t b,
                                                      std::uint32_t c, std::uint32_t d) {
    return std::uint32_t{sbox[a >> 24]} << 24 | std::uint32_t{sbox[b >> 16 & 0xff]} << 16 |
           std::uint32_t{sbox[c >> 8 & 0xff]} << 8 | sbox[d & 0xff];
}

}  // namespace

Aes256::Aes256(std::span<const std::uint8_t, 32> key) {
    constexpr int key_words = 8;
    for (int i = 0; i < key_words; ++i) round_keys_[i] = load_be32(key.data() + 4 * i);
    std::uint8_t round_constant = 1;
    for (std::size_t i = key_words; i < round_keys_.size(); ++i) {
        std::uint32_t w = round_keys_[i - 1];
        if (i % key_words == 0) {
            w = std::rotl(w, 8);
            w = substitute(w, w, w, w) ^ std::uint32_t{round_constant} << 24;
            round_constant = times_x(round_constant);
        } else if (i % key_words == 4) {
            w = substitute(w, w, w, w);
        }
        round_keys_[i] = round_keys_[i - key_words] ^ w;
    }
}

Aes256::~Aes256() { wipe(round_keys_.data(), sizeof round_keys_); }

Aes256::Words Aes256::encrypt(const Words& in) const {
    const std::uint32_t* key = round_keys_.data();
    std::uint32_t s0 = in[0] ^ key[0], s1 = in[1] ^ key[1], s2 = in[2] ^ key[2],
                  s3 = in[3] ^ key[3];
    for (int round = 1; round < rounds; ++round) {
        key += 4;
        const std::uint32_t u0 = mix(s0, s1, s2, s3) ^ key[0];
        const std::uint32_t u1 = mix(s1, s2, s3, s0) ^ key[1];
        const std::uint32_t u2 = mix(s2, s3, s0, s1) ^ key[2];
        const std::uint32_t u3 = mix(s3, s0, s1, s2) ^ key[3];
        s0 = u0, s1 = u1, s2 = u2, s3 = u3;
    }
    // The last round has no MixColumns.
    key += 4;
    return {substitute(s0, s1, s2, s3) ^ key[0], substitute(s1, s2, s3, s0) ^ key[1],
            substitute(s2, s3, s0, s1) ^ key[2], substitute(s3, s0, s1, s2) ^ key[3]};
}

}  // namespace crypto::portable
