#include "crypto/portable/argon2.hpp"

#include "console/wipe.hpp"
#include "crypto/portable/blake2b.hpp"
#include "crypto/portable/bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace crypto::portable {
namespace {

constexpr std::uint32_t slices = 4;  // of a pass: the lanes meet at the end of each
constexpr std::uint32_t version = 0x13;
constexpr std::uint32_t argon2id_type = 2;
constexpr std::uint32_t most_lanes = 0xffffff;
constexpr std::uint32_t least_tag_bytes = 4;
constexpr std::size_t seed_bytes = 64;

// The memory's layout: lanes of four segments each.
struct Shape {
    std::uint32_t lanes, lane_blocks, segment_blocks, passes;
    std::uint32_t blocks() const { return lanes * lane_blocks; }
};

// Where one block is filled.
struct Position {
    std::uint32_t pass, slice, lane;
};

// The blocks a derivation holds itself. They are static rather than on the stack because a DOS
// program's stack is small, and there the linker says when the segment has no room for them.
struct Near {
    Block previous, reference, next, addresses;
} near;

std::span<std::uint8_t> bytes_of(Block& block) {
    return {reinterpret_cast<std::uint8_t*>(block.words), sizeof block.words};
}

void xor_into(Block& to, const Block& from) {
    for (unsigned i = 0; i < block_words; ++i) to.words[i] ^= from.words[i];
}

// BlaMka's addition: Blake2b's, plus twice the product of the low halves, so that hardware made
// for the task gains less over a processor.
std::uint64_t blamka(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(a)} *
                                  static_cast<std::uint32_t>(b);
    return a + b + 2 * product;
}

void mix(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d) {
    a = blamka(a, b);
    d = std::rotr(d ^ a, 32);
    c = blamka(c, d);
    b = std::rotr(b ^ c, 24);
    a = blamka(a, b);
    d = std::rotr(d ^ a, 16);
    c = blamka(c, d);
    b = std::rotr(b ^ c, 63);
}

// The permutation P over eight 16-byte registers, register k at words[k * stride] and the word
// after it: the rows of the block with stride 2, its columns with stride 16. The mixing stays a
// call: inlined it makes the fill a quarter faster on a 386, but the 5 KB more code it takes do
// not fit the DOS program's one segment beside the console's buffers.
template <unsigned stride>
void permute(std::uint64_t* words) {
    auto at = [words](unsigned i) -> std::uint64_t& { return words[i / 2 * stride + i % 2]; };
    mix(at(0), at(4), at(8), at(12));
    mix(at(1), at(5), at(9), at(13));
    mix(at(2), at(6), at(10), at(14));
    mix(at(3), at(7), at(11), at(15));
    mix(at(0), at(5), at(10), at(15));
    mix(at(1), at(6), at(11), at(12));
    mix(at(2), at(7), at(8), at(13));
    mix(at(3), at(4), at(9), at(14));
}

void permute_block(Block& block) {
    for (unsigned row = 0; row < 8; ++row) permute<2>(block.words + 16 * row);
    for (unsigned column = 0; column < 8; ++column) permute<16>(block.words + 2 * column);
}

// H' of RFC 9106: a digest of any length from Blake2b's of at most 64 bytes.
void hash_long(std::span<std::uint8_t> out, std::span<const std::uint8_t> in) {
    std::uint8_t v[Blake2b::most_digest_bytes];
    {
        Blake2b first(std::min(out.size(), Blake2b::most_digest_bytes));
        first.update_le32(static_cast<std::uint32_t>(out.size()));
        first.update(in);
        first.final(v);
    }
    // Half of each 64-byte digest but the last, which gives all it has.
    std::size_t done = 0;
    while (out.size() - done > Blake2b::most_digest_bytes) {
        std::memcpy(out.data() + done, v, Blake2b::most_digest_bytes / 2);
        done += Blake2b::most_digest_bytes / 2;
        Blake2b next(std::min(out.size() - done, Blake2b::most_digest_bytes));
        next.update(v);
        next.final(v);
    }
    std::memcpy(out.data() + done, v, out.size() - done);
    wipe(v, sizeof v);
}

// The next block of pseudo-random numbers for the data-independent addressing of the first half
// pass: G(0, G(0, Z)), with `scratch` as room to work.
void next_addresses(const Shape& shape, const Position& at, std::uint64_t counter,
                    Block& scratch) {
    Block& addresses = near.addresses;
    std::memset(addresses.words, 0, sizeof addresses.words);
    const std::uint64_t input[] = {at.pass, at.lane, at.slice, shape.blocks(), shape.passes,
                                   argon2id_type, counter};
    std::memcpy(addresses.words, input, sizeof input);
    for (int round = 0; round < 2; ++round) {
        scratch = addresses;
        permute_block(scratch);
        xor_into(scratch, addresses);
        addresses = scratch;
    }
}

// The column of the reference block for the block at `index` of its segment, from the
// pseudo-random `random`: anywhere in the blocks already filled that the lanes may share, with
// a bias towards the newest.
std::uint32_t reference_column(const Shape& shape, const Position& at, std::uint32_t index,
                               bool same_lane, std::uint32_t random) {
    // The segments of this pass so far, or in later passes the last three quarters of the lane,
    // and of this segment only this lane's own blocks; never the block just filled.
    std::uint32_t area = at.pass == 0 ? at.slice * shape.segment_blocks
                                      : shape.lane_blocks - shape.segment_blocks;
    if (same_lane)
        area += index - 1;
    else if (index == 0)
        area -= 1;
    const auto x = static_cast<std::uint32_t>((std::uint64_t{random} * random) >> 32);
    const auto y = static_cast<std::uint32_t>((std::uint64_t{area} * x) >> 32);
    const std::uint32_t start =
        at.pass == 0 || at.slice == slices - 1 ? 0 : (at.slice + 1) * shape.segment_blocks;
    const std::uint32_t column = start + (area - 1 - y);
    return column >= shape.lane_blocks ? column - shape.lane_blocks : column;
}

class Fill {
public:
    Fill(const Shape& shape, Blocks& memory)
        : shape_(shape), memory_(memory), total_(shape.passes * shape.blocks()) {}

    void first_blocks(std::span<const std::uint8_t, seed_bytes> seed) {
        std::uint8_t input[seed_bytes + 8];
        std::memcpy(input, seed.data(), seed_bytes);
        for (std::uint32_t lane = 0; lane < shape_.lanes; ++lane)
            for (std::uint32_t column = 0; column < 2; ++column) {
                std::memcpy(input + seed_bytes, &column, 4);
                std::memcpy(input + seed_bytes + 4, &lane, 4);
                hash_long(bytes_of(near.next), input);
                store(lane, column, near.next);
            }
        wipe(input, sizeof input);
    }

    void segment(const Position& at) {
        Block* previous = &near.previous;
        Block* next = &near.next;
        const bool data_independent = at.pass == 0 && at.slice < 2;
        const std::uint32_t first = at.pass == 0 && at.slice == 0 ? 2 : 0;
        std::uint32_t column = at.slice * shape_.segment_blocks + first;
        load(at.lane, column == 0 ? shape_.lane_blocks - 1 : column - 1, *previous);
        std::uint64_t counter = 0;
        for (std::uint32_t i = first; i < shape_.segment_blocks; ++i, ++column) {
            if (data_independent && (i == first || i % block_words == 0))
                next_addresses(shape_, at, ++counter, *next);
            const std::uint64_t random =
                data_independent ? near.addresses.words[i % block_words] : previous->words[0];
            const auto high = static_cast<std::uint32_t>(random >> 32);
            const auto low = static_cast<std::uint32_t>(random);
            const std::uint32_t lane =
                at.pass == 0 && at.slice == 0 ? at.lane : high % shape_.lanes;
            load(lane, reference_column(shape_, at, i, lane == at.lane, low), near.reference);

            // next = G(previous, reference), from the second pass on XORed with the block it
            // replaces: R = previous ^ reference, then P(R) ^ R.
            for (unsigned w = 0; w < block_words; ++w)
                next->words[w] = previous->words[w] ^ near.reference.words[w];
            if (at.pass == 0) {
                near.reference = *next;
            } else {
                load(at.lane, column, near.reference);
                xor_into(near.reference, *next);
            }
            permute_block(*next);
            xor_into(*next, near.reference);
            store(at.lane, column, *next);
            std::swap(previous, next);
        }
    }

    // The XOR of the lanes' last blocks, in near.next.
    void last_column() {
        load(0, shape_.lane_blocks - 1, near.next);
        for (std::uint32_t lane = 1; lane < shape_.lanes; ++lane) {
            load(lane, shape_.lane_blocks - 1, near.reference);
            xor_into(near.next, near.reference);
        }
    }

private:
    void load(std::uint32_t lane, std::uint32_t column, Block& block) {
        memory_.load(lane * shape_.lane_blocks + column, block);
    }

    void store(std::uint32_t lane, std::uint32_t column, const Block& block) {
        memory_.store(lane * shape_.lane_blocks + column, block);
        memory_.progress(++done_, total_);
    }

    const Shape shape_;
    Blocks& memory_;
    const std::uint32_t total_;
    std::uint32_t done_ = 0;
};

void seed(const Argon2id& cost, std::span<const std::uint8_t> password,
          std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associated,
          std::uint32_t tag_bytes, std::span<std::uint8_t, seed_bytes> out) {
    Blake2b h(seed_bytes);
    for (std::uint32_t value : {cost.lanes, tag_bytes, cost.memory_kib, cost.passes, version,
                                argon2id_type})
        h.update_le32(value);
    for (auto part : {password, cost.salt, secret, associated}) {
        h.update_le32(static_cast<std::uint32_t>(part.size()));
        h.update(part);
    }
    h.final(out);
}

}  // namespace

bool argon2id(const Argon2id& cost, std::span<const std::uint8_t> password,
              std::span<const std::uint8_t> secret, std::span<const std::uint8_t> associated,
              std::span<std::uint8_t> tag, Blocks& memory) {
    if (cost.lanes == 0 || cost.lanes > most_lanes || cost.passes == 0 ||
        cost.memory_kib / 8 < cost.lanes || tag.size() < least_tag_bytes) {
        wipe(tag.data(), tag.size());
        return false;
    }
    const std::uint32_t lane_blocks = cost.memory_kib / (slices * cost.lanes) * slices;
    const Shape shape{cost.lanes, lane_blocks, lane_blocks / slices, cost.passes};
    const bool reserved = memory.reserve(shape.blocks());
    if (reserved) {
        std::uint8_t h0[seed_bytes];
        seed(cost, password, secret, associated, static_cast<std::uint32_t>(tag.size()), h0);
        Fill fill(shape, memory);
        fill.first_blocks(h0);
        wipe(h0, sizeof h0);
        for (std::uint32_t pass = 0; pass < shape.passes; ++pass)
            for (std::uint32_t slice = 0; slice < slices; ++slice)
                for (std::uint32_t lane = 0; lane < shape.lanes; ++lane)
                    fill.segment({pass, slice, lane});
        fill.last_column();
        hash_long(tag, bytes_of(near.next));
    } else {
        wipe(tag.data(), tag.size());
    }
    memory.release();
    wipe(&near, sizeof near);
    return reserved;
}

bool derive_key(const Argon2id& cost, std::string_view word, std::span<std::uint8_t, 32> key,
                Blocks& memory) {
    if (word.empty()) {
        wipe(key.data(), key.size());
        return false;
    }
    const std::span password(reinterpret_cast<const std::uint8_t*>(word.data()), word.size());
    return argon2id(cost, password, {}, {}, key, memory);
}

}  // namespace crypto::portable
