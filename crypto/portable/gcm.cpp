#include "crypto/portable/gcm.hpp"

#include "console/wipe.hpp"
#include "crypto/crypto.hpp"
#include "crypto/portable/aes.hpp"
#include "crypto/portable/bytes.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace crypto::portable {
namespace {

constexpr std::size_t block_bytes = 16;
using Bytes = std::array<std::uint8_t, block_bytes>;

Bytes bytes_of(const Aes256::Words& words) {
    Bytes bytes;
    for (int i = 0; i < 4; ++i) store_be32(bytes.data() + 4 * i, words[i]);
    return bytes;
}

// An element of GHASH's field GF(2^128), its 128 bits in GCM's order: the coefficient of x^0 is
// the top bit of `high`.
struct Element {
    std::uint64_t high = 0, low = 0;

    Element& operator^=(const Element& other) {
        high ^= other.high;
        low ^= other.low;
        return *this;
    }
};

// x^128 = x^7 + x^2 + x + 1: a bit that leaves the element at x^128 comes back at the top.
constexpr std::uint64_t reduction = 0xe1ull << 56;

Element times_x(const Element& e) {
    return {e.high >> 1 ^ (e.low & 1 ? reduction : 0), e.low >> 1 | e.high << 63};
}

// What the four bits that leave the element when it is multiplied by x^4 come back as, from
// the lowest bit of `low` up, as the top 16 bits of `high`.
constexpr std::array<std::uint16_t, 16> make_nibble_reduction() {
    std::array<std::uint16_t, 16> table{};
    for (unsigned bits = 0; bits < 16; ++bits)
        for (unsigned j = 0; j < 4; ++j)
            if (bits >> j & 1) table[bits] ^= static_cast<std::uint16_t>(reduction >> 48 >> (3 - j));
    return table;
}

constexpr std::array<std::uint16_t, 16> nibble_reduction = make_nibble_reduction();

// GHASH with Shoup's 4-bit tables: H times each of the 16 values of four bits, so that a
// multiplication by H takes 32 look-ups and shifts by four.
class Ghash {
public:
    explicit Ghash(const Aes256::Words& h) {
        // The top bit of a nibble is the lowest power of x.
        table_[8] = {std::uint64_t{h[0]} << 32 | h[1], std::uint64_t{h[2]} << 32 | h[3]};
        for (unsigned i = 4; i > 0; i >>= 1) table_[i] = times_x(table_[2 * i]);
        for (unsigned i = 2; i < 16; i *= 2)
            for (unsigned j = 1; j < i; ++j) {
                table_[i + j] = table_[i];
                table_[i + j] ^= table_[j];
            }
    }

    ~Ghash() {
        ::wipe(table_.data(), sizeof table_);
        ::wipe(y_.data(), y_.size());
    }

    Ghash(const Ghash&) = delete;
    Ghash& operator=(const Ghash&) = delete;

    // Takes `data` zero-padded to whole blocks.
    void update(std::span<const std::uint8_t> data) {
        while (!data.empty()) {
            const std::size_t n = std::min(block_bytes, data.size());
            for (std::size_t i = 0; i < n; ++i) y_[i] ^= data[i];
            multiply_by_h();
            data = data.subspan(n);
        }
    }

    // The closing block: the bit lengths of the two parts hashed.
    void lengths(std::uint64_t first_bytes, std::uint64_t second_bytes) {
        Bytes block;
        store_be64(block.data(), first_bytes * 8);
        store_be64(block.data() + 8, second_bytes * 8);
        update(block);
    }

    const Bytes& digest() const { return y_; }

private:
    // y_ = y_ * H by Horner's rule over the nibbles, from the highest powers of x down.
    void multiply_by_h() {
        Element z;
        for (int i = block_bytes - 1; i >= 0; --i) {
            const unsigned byte = y_[i];
            for (unsigned nibble : {byte & 0xf, byte >> 4}) {
                const unsigned leaving = z.low & 0xf;
                z.low = z.low >> 4 | z.high << 60;
                z.high = z.high >> 4 ^ std::uint64_t{nibble_reduction[leaving]} << 48;
                z ^= table_[nibble];
            }
        }
        store_be64(y_.data(), z.high);
        store_be64(y_.data() + 8, z.low);
    }

    std::array<Element, 16> table_;
    Bytes y_{};
};

}  // namespace

bool gcm_open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> iv,
              std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
              std::span<std::uint8_t> plain) {
    if (sealed.size() < tag_size || plain.size() != sealed.size() - tag_size) {
        ::wipe(plain.data(), plain.size());
        return false;
    }
    const auto cipher_text = sealed.first(plain.size());
    const auto tag = sealed.last<tag_size>();

    const Aes256 aes(key);
    Aes256::Words h = aes.encrypt({});
    Ghash ghash(h);
    Aes256::Words counter;
    if (constexpr std::size_t short_iv = 12; iv.size() == short_iv) {
        counter = {load_be32(iv.data()), load_be32(iv.data() + 4), load_be32(iv.data() + 8), 1};
    } else {
        Ghash of_iv(h);
        of_iv.update(iv);
        of_iv.lengths(0, iv.size());
        for (int i = 0; i < 4; ++i) counter[i] = load_be32(of_iv.digest().data() + 4 * i);
    }
    ::wipe(h.data(), sizeof h);

    // The tag is checked before anything is decrypted, in a time that does not depend on where
    // it differs.
    ghash.update(associated);
    ghash.update(cipher_text);
    ghash.lengths(associated.size(), cipher_text.size());
    const Bytes mask = bytes_of(aes.encrypt(counter));
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < tag_size; ++i)
        difference |= static_cast<std::uint8_t>(mask[i] ^ ghash.digest()[i] ^ tag[i]);
    if (difference != 0) {
        ::wipe(plain.data(), plain.size());
        return false;
    }

    for (std::size_t done = 0; done < plain.size(); done += block_bytes) {
        ++counter[3];
        const Bytes stream = bytes_of(aes.encrypt(counter));
        const std::size_t n = std::min(block_bytes, plain.size() - done);
        for (std::size_t i = 0; i < n; ++i) plain[done + i] = cipher_text[done + i] ^ stream[i];
    }
    return true;
}

}  // namespace crypto::portable
