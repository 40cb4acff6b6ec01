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

// An element of GHASH's field GF(2^128) as four 32-bit words in GCM's order of bits: the
// coefficient of x^0 is the top bit of the first word. Words of 32 bits, since the DOS edition
// runs on a 32-bit processor in 16-bit mode, where 64-bit shifts cost several instructions.
using Element = Aes256::Words;

void add(Element& to, const Element& e) {
    for (int i = 0; i < 4; ++i) to[i] ^= e[i];
}

// x^128 = x^7 + x^2 + x + 1: a bit that leaves the element at x^128 comes back at the top.
constexpr std::uint32_t reduction = 0xe1000000;

Element times_x(const Element& e) {
    return {e[0] >> 1 ^ (e[3] & 1 ? reduction : 0), e[1] >> 1 | e[0] << 31,
            e[2] >> 1 | e[1] << 31, e[3] >> 1 | e[2] << 31};
}

// What the eight bits that leave the element when it is multiplied by x^8 come back as, from
// the lowest bit of the last word up, as the top 16 bits of the first.
constexpr std::array<std::uint16_t, 256> make_byte_reduction() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned j = 0; j < 8; ++j)
            if (bits >> j & 1)
                table[bits] ^= static_cast<std::uint16_t>(reduction >> 16 >> (7 - j));
    return table;
}

constexpr std::array<std::uint16_t, 256> byte_reduction = make_byte_reduction();

// GHASH with Shoup's 4-bit tables: H times each of the 16 values of four bits, and the same
// times x^4, so that a multiplication by H takes two look-ups and a shift by eight a byte.
class Ghash {
public:
    explicit Ghash(const Element& h) {
        // The top bit of a nibble is the lowest power of x.
        high_[8] = h;
        for (unsigned i = 4; i > 0; i >>= 1) high_[i] = times_x(high_[2 * i]);
        low_[8] = times_x(high_[1]);
        for (unsigned i = 4; i > 0; i >>= 1) low_[i] = times_x(low_[2 * i]);
        for (auto* table : {&high_, &low_})
            for (unsigned i = 2; i < 16; i *= 2)
                for (unsigned j = 1; j < i; ++j) {
                    (*table)[i + j] = (*table)[i];
                    add((*table)[i + j], (*table)[j]);
                }
    }

    ~Ghash() {
        wipe(high_.data(), sizeof high_);
        wipe(low_.data(), sizeof low_);
        wipe(y_.data(), sizeof y_);
    }

    Ghash(const Ghash&) = delete;
    Ghash& operator=(const Ghash&) = delete;

    // Takes `data` zero-padded to whole blocks.
    void update(std::span<const std::uint8_t> data) {
        for (; data.size() >= block_bytes; data = data.subspan(block_bytes)) add_block(data.data());
        if (!data.empty()) {
            Bytes last{};
            std::copy(data.begin(), data.end(), last.begin());
            add_block(last.data());
        }
    }

    // The closing block: the bit lengths of the two parts hashed.
    void lengths(std::uint64_t first_bytes, std::uint64_t second_bytes) {
        Bytes block;
        store_be64(block.data(), first_bytes * 8);
        store_be64(block.data() + 8, second_bytes * 8);
        add_block(block.data());
    }

    const Element& digest() const { return y_; }

private:
    // y_ = (y_ + block) H by Horner's rule over the bytes, from the highest powers of x down.
    void add_block(const std::uint8_t* block) {
        std::uint32_t z0 = 0, z1 = 0, z2 = 0, z3 = 0;
        for (int k = 3; k >= 0; --k) {
            std::uint32_t word = y_[k] ^ load_be32(block + 4 * k);
            for (int j = 0; j < 4; ++j, word >>= 8) {
                const Element& high = high_[word >> 4 & 0xf];
                const Element& low = low_[word & 0xf];
                const unsigned leaving = z3 & 0xff;
                z3 = (z3 >> 8 | z2 << 24) ^ high[3] ^ low[3];
                z2 = (z2 >> 8 | z1 << 24) ^ high[2] ^ low[2];
                z1 = (z1 >> 8 | z0 << 24) ^ high[1] ^ low[1];
                z0 = (z0 >> 8 ^ std::uint32_t{byte_reduction[leaving]} << 16) ^ high[0] ^ low[0];
            }
        }
        y_ = {z0, z1, z2, z3};
    }

    // high_[n] is H n for the top nibble of a byte, low_[n] H n x^4 for the bottom one.
    std::array<Element, 16> high_{}, low_{};
    Element y_{};
};

}  // namespace

bool gcm_open(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> iv,
              std::span<const std::uint8_t> associated, std::span<const std::uint8_t> sealed,
              std::span<std::uint8_t> plain) {
    if (sealed.size() < tag_size || plain.size() != sealed.size() - tag_size) {
        wipe(plain.data(), plain.size());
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
        counter = of_iv.digest();
    }
    wipe(h.data(), sizeof h);

    // The tag is checked before anything is decrypted, in a time that does not depend on where
    // it differs.
    ghash.update(associated);
    ghash.update(cipher_text);
    ghash.lengths(associated.size(), cipher_text.size());
    Element expected = aes.encrypt(counter);
    add(expected, ghash.digest());
    const Bytes expected_bytes = bytes_of(expected);
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < tag_size; ++i)
        difference |= static_cast<std::uint8_t>(expected_bytes[i] ^ tag[i]);
    if (difference != 0) {
        wipe(plain.data(), plain.size());
        return false;
    }

    for (std::size_t done = 0; done < plain.size(); done += block_bytes) {
        ++counter[3];
        const Aes256::Words stream = aes.encrypt(counter);
        const std::uint8_t* in = cipher_text.data() + done;
        std::uint8_t* out = plain.data() + done;
        if (plain.size() - done >= block_bytes) {
            for (int k = 0; k < 4; ++k) store_be32(out + 4 * k, load_be32(in + 4 * k) ^ stream[k]);
        } else {
            const Bytes bytes = bytes_of(stream);
            for (std::size_t i = 0; i < plain.size() - done; ++i) out[i] = in[i] ^ bytes[i];
        }
    }
    return true;
}

}  // namespace crypto::portable
