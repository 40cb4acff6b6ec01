// The portable backend (crypto/portable/): known answers of Blake2b, Argon2id and AES-256-GCM,
// the same bytes as libgcrypt over a range of costs, words and lengths, and the contract with
// the edition's memory.

#include "crypto/argon2_digest.hpp"
#include "crypto/crypto.hpp"
#include "crypto/gcrypt/gcrypt_ready.hpp"
#include "crypto/portable/argon2.hpp"
#include "crypto/portable/blake2b.hpp"
#include "crypto/portable/gcm.hpp"
#include "crypto/portable/heap_blocks.hpp"
#include "test_word.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using crypto::portable::Block;

// Reads two digits at a time, so an odd digit at the end is dropped. A pair that does not begin
// with a number makes std::stoi throw, which fails the test.
Bytes from_hex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

Bytes repeated(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

// The same bytes in every run.
Bytes pseudo_random(std::size_t count, unsigned seed) {
    // The standard fixes the numbers this generator gives for a seed, but not those of its
    // distributions, so the low byte of each number is taken as it is.
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Holds for an empty span too, so it proves nothing about a buffer of no bytes.
bool all_zero(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
}

// Argon2's memory as the heap holds it, checking that a derivation keeps to its side of Blocks:
// one reserve, then loads of blocks stored before and stores below the count, one release, and a
// sign of work after each block.
class CheckingBlocks final : public crypto::portable::HeapBlocks {
public:
    // Makes the next reserves fail without asking the heap. The object is shared by the tests, so
    // whoever sets this must clear it again.
    bool fail_reserve = false;

    // What went against the contract since the last call, or nothing.
    std::string fault() {
        // The first fault noted wins; a missing release is looked for only when there is none.
        // Reading also resets the counts, so each derivation is judged alone, and reserves() and
        // releases() must be read before this call.
        std::string f = fault_.empty() && reserves_ != releases_ ? "reserve without release"
                                                                 : fault_;
        fault_.clear();
        reserves_ = releases_ = 0;
        return f;
    }
    int reserves() const { return reserves_; }
    int releases() const { return releases_; }
    // Outlives both release and fault(), and goes back to 0 only at the next reserve, so a test
    // can read it once the derivation is over.
    std::uint32_t last_progress() const { return done_; }

    bool reserve(std::uint32_t count) override {
        // Equal counts mean that nothing is held. A reserve that fails below has been counted
        // already, so the caller owes a release for it as well.
        if (reserves_++ != releases_) note("a second reserve before release");
        // Every block starts as not stored, so a load that comes before the block's first store is
        // caught whatever the heap happens to hold there.
        stored_.assign(count, false);
        done_ = 0;
        return !fail_reserve && HeapBlocks::reserve(count);
    }

    void load(std::uint32_t index, Block& block) override {
        // A faulty load stops here and leaves the caller's block as it was: the index never
        // reaches the heap, and the test fails through fault() rather than by a crash.
        if (index >= stored_.size() || !stored_[index]) return note("a load of a block not stored");
        HeapBlocks::load(index, block);
    }

    void store(std::uint32_t index, const Block& block) override {
        if (index >= stored_.size()) return note("a store past the count reserved");
        stored_[index] = true;
        HeapBlocks::store(index, block);
    }

    void release() override {
        ++releases_;
        // With no entries left, every index is past the end, so a load or store after the release
        // is a fault too.
        stored_.clear();
        HeapBlocks::release();
    }

    // Counting starts from 0 at reserve, so the first call must report 1 and each later one the
    // next number, up to total at most.
    void progress(std::uint32_t done, std::uint32_t total) override {
        if (done != done_ + 1 || done > total) note("progress out of order");
        done_ = done;
    }

private:
    void note(const char* what) {
        // Later faults may only follow from the first, so the first one is kept until fault()
        // takes it.
        if (fault_.empty()) fault_ = what;
    }

    std::vector<bool> stored_;
    std::string fault_;
    int reserves_ = 0, releases_ = 0;
    std::uint32_t done_ = 0;
};

// The one memory behind both ways in: tests hand it to argon2id themselves, and crypto::derive_key
// reaches it through blocks(). A test reads fault() after each derivation, which leaves the counts
// at 0 for the next.
CheckingBlocks memory;

}  // namespace

namespace crypto::portable {
// derive_key takes no memory argument, so this definition is what puts the checks under it. A
// second definition of blocks() linked into the same program would clash with it.
Blocks& blocks() { return memory; }
}  // namespace crypto::portable

namespace {

// libgcrypt's answers, to hold the portable ones against; nothing when it refuses.
std::optional<Bytes> gcrypt_argon2id(const crypto::Argon2id& cost,
                                     std::span<const std::uint8_t> password,
                                     std::span<const std::uint8_t> secret,
                                     std::span<const std::uint8_t> associated,
                                     std::size_t tag_bytes) {
    gcrypt_ready();
    // libgcrypt wants the tag length first and the passes before the memory, whereas
    // crypto::Argon2id begins with the memory and then has the passes.
    unsigned long parameters[4] = {tag_bytes, cost.passes, cost.memory_kib, cost.lanes};
    gcry_kdf_hd_t kdf = nullptr;
    // libgcrypt's calls return 0 for success, so a true condition is a refusal, and there is no
    // handle to close yet.
    if (gcry_kdf_open(&kdf, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters, 4, password.data(),
                      password.size(), cost.salt.data(), cost.salt.size(), secret.data(),
                      secret.size(), associated.data(), associated.size()))
        return std::nullopt;
    Bytes tag(tag_bytes);
    // Without thread operations the lanes are computed one after another in this thread. A failed
    // compute skips final, and the handle is closed in either case.
    const bool ok = !gcry_kdf_compute(kdf, nullptr) && !gcry_kdf_final(kdf, tag.size(), tag.data());
    gcry_kdf_close(kdf);
    if (!ok) return std::nullopt;
    return tag;
}

// Lays the result out as crypto::open takes it: the ciphertext, as long as the plain text, with
// the tag right after it. No associated data goes in.
Bytes gcrypt_seal(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t, 12> nonce,
                  std::span<const std::uint8_t> plain) {
    gcrypt_ready();
    gcry_cipher_hd_t cipher = nullptr;
    Bytes sealed(plain.size() + crypto::tag_size);
    EXPECT_FALSE(gcry_cipher_open(&cipher, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0));
    EXPECT_FALSE(gcry_cipher_setkey(cipher, key.data(), key.size()));
    EXPECT_FALSE(gcry_cipher_setiv(cipher, nonce.data(), nonce.size()));
    // Marks the encrypt call that follows as the last one, so it has to come before it; the tag is
    // read after that call.
    EXPECT_FALSE(gcry_cipher_final(cipher));
    EXPECT_FALSE(
        gcry_cipher_encrypt(cipher, sealed.data(), plain.size(), plain.data(), plain.size()));
    EXPECT_FALSE(gcry_cipher_gettag(cipher, sealed.data() + plain.size(), crypto::tag_size));
    gcry_cipher_close(cipher);
    return sealed;
}

// Cuts the data into updates of at most chunk bytes: 129 bytes in pieces of 7 are 18 updates of 7
// and one of 3. Empty data makes no update at all, so final then runs on a fresh hash. A chunk of
// 0 would never end on data that is not empty.
Bytes portable_blake2b(std::span<const std::uint8_t> data, std::size_t digest_bytes,
                       std::size_t chunk) {
    crypto::portable::Blake2b hash(digest_bytes);
    for (std::size_t at = 0; at < data.size(); at += chunk)
        hash.update(data.subspan(at, std::min(chunk, data.size() - at)));
    Bytes digest(digest_bytes);
    hash.final(digest);
    return digest;
}

// RFC 7693, appendix A, and the empty message.
TEST(PortableBlake2b, KnownAnswers) {
    EXPECT_EQ(portable_blake2b(bytes_of("abc"), 64, 3),
              from_hex("ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
                       "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"));
    EXPECT_EQ(portable_blake2b({}, 64, 1),
              from_hex("786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
                       "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"));
}

// Lengths about the 128-byte block, fed whole and in pieces, at each digest size libgcrypt has.
TEST(PortableBlake2b, AsLibgcrypt) {
    // Blake2b mixes the digest size into its starting state, so a 20-byte digest is not the
    // beginning of a 64-byte one, and each size needs its own comparison.
    const struct {
        int algorithm;
        std::size_t digest_bytes;
    } sizes[] = {{GCRY_MD_BLAKE2B_160, 20},
                 {GCRY_MD_BLAKE2B_256, 32},
                 {GCRY_MD_BLAKE2B_384, 48},
                 {GCRY_MD_BLAKE2B_512, 64}};
    gcrypt_ready();
    // The last block is compressed with a mark of its own, so a full block must wait until more
    // data is known to follow. Lengths of exactly 128 and 256 show a hash that compresses it too
    // early.
    for (std::size_t length : {0, 1, 127, 128, 129, 255, 256, 257, 1000}) {
        const Bytes data = pseudo_random(length, static_cast<unsigned>(length));
        for (const auto& size : sizes) {
            Bytes expected(size.digest_bytes);
            gcry_md_hash_buffer(size.algorithm, expected.data(), data.data(), data.size());
            // Pieces of 1 and 7 fill the block bit by bit, 7 also running across its end; 128
            // fills it exactly, and 1000 takes each of these lengths in one update.
            for (std::size_t chunk : {1, 7, 128, 1000}) {
                SCOPED_TRACE(testing::Message() << length << " bytes, digest of "
                                                << size.digest_bytes << ", pieces of " << chunk);
                EXPECT_EQ(portable_blake2b(data, size.digest_bytes, chunk), expected);
            }
        }
    }
}

// RFC 9106, section 5.3, which has a secret and associated data as well.
TEST(PortableArgon2id, KnownAnswer) {
    const Bytes password = repeated(0x01, 32), salt = repeated(0x02, 16),
                secret = repeated(0x03, 8), associated = repeated(0x04, 12);
    Bytes tag(32);
    // Called directly, for the secret and associated data. 32 KiB is the least that 4 lanes allow,
    // 8 for each, which makes segments of 32 / (4 * 4) = 2 blocks.
    ASSERT_TRUE(crypto::portable::argon2id({32, 3, 4, salt}, password, secret, associated, tag,
                                           memory));
    EXPECT_EQ(tag, from_hex("0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"));
    EXPECT_EQ(memory.fault(), "");
}

// The salt is given by its length alone: its bytes come from pseudo_random with memory_kib as the
// seed.
struct DeriveCase {
    const char* what;
    std::uint32_t memory_kib, passes, lanes;
    std::string word;
    std::size_t salt_bytes;
};

// One block of Argon2id's computed addresses serves 128 blocks, so a longer segment needs a second
// one. Only the 1024 KiB case gets there, with 1024 / 4 = 256 blocks in a segment; the next
// longest here has 256 / 4 = 64.
const DeriveCase derive_cases[] = {
    {"the least memory", 8, 1, 1, "vitsi", 16},
    {"memory not a multiple of four lanes", 70, 2, 3, "vitsi", 16},
    {"an empty word, which derives nothing", 64, 3, 1, "", 16},
    {"a word of one byte", 64, 2, 1, "a", 8},
    {"four letters of UTF-8, eight bytes above 0x7f", 64, 2, 1,
     "\xc3\xa4\xc3\xb6\xc3\x85\xc3\x96", 16},
    {"a typed line of the most bytes", 32, 1, 1, std::string(4095, 'k'), 16},
    {"segments of more than 128 blocks", 1024, 2, 1, "vitsi", 16},
    {"two lanes", 256, 2, 2, "kissa", 33},
    {"four lanes and a long salt", 512, 3, 4, "kissa", 64},
    {"a cost for DOS", 256, 3, 1, "salasana", 16},
};

TEST(PortableArgon2id, AsLibgcrypt) {
    for (const DeriveCase& c : derive_cases) {
        SCOPED_TRACE(c.what);
        const Bytes salt = pseudo_random(c.salt_bytes, c.memory_kib);
        const crypto::Argon2id cost{c.memory_kib, c.passes, c.lanes, salt};
        std::array<std::uint8_t, 32> key;
        // Filled with something other than zero, so that a failed derivation which leaves the key
        // alone is told from one that wipes it.
        key.fill(0xaa);
        const bool derived = crypto::derive_key(cost, c.word, key);
        const auto expected = gcrypt_argon2id(cost, bytes_of(c.word), {}, {}, key.size());
        // As optionals, one comparison covers both outcomes: the same bytes, or a refusal by both.
        // One side deriving where the other refuses is a failure.
        EXPECT_EQ(derived ? std::optional(Bytes(key.begin(), key.end())) : std::nullopt, expected);
        EXPECT_EQ(memory.fault(), "");
        // Argon2 rounds the memory down to whole segments, which the integer division does here:
        // 70 KiB in 3 lanes is 70 / 12 * 12 = 60 blocks, so two passes end at 120.
        if (derived) {
            // Every pass stores every block once.
            EXPECT_EQ(memory.last_progress(),
                      c.passes * (c.memory_kib / (4 * c.lanes) * 4 * c.lanes));
        } else {
            EXPECT_TRUE(all_zero(key));
        }
    }
}

// Tags about the 64 bytes that one Blake2b gives, with a secret and associated data.
TEST(PortableArgon2id, TagLengthsAsLibgcrypt) {
    // Each input has its own seed. With a shared one the 8-byte secret would be the start of the
    // 16-byte salt, and a mix-up of the two would be harder to see.
    const Bytes password = bytes_of("vitsi"), salt = pseudo_random(16, 1),
                secret = pseudo_random(8, 2), associated = pseudo_random(20, 3);
    const crypto::Argon2id cost{64, 2, 2, salt};
    // Up to 64 bytes the tag is a single Blake2b of that size. A longer one takes 32 bytes from
    // each digest of a chain and ends with a digest of what remains, at most 64: 65 is 32 + 33, 96
    // is 32 + 64, and 97 is 32 + 32 + 33.
    for (std::size_t tag_bytes : {4, 31, 64, 65, 96, 97, 200}) {
        SCOPED_TRACE(testing::Message() << tag_bytes << " bytes");
        Bytes tag(tag_bytes);
        ASSERT_TRUE(crypto::portable::argon2id(cost, password, secret, associated, tag, memory));
        EXPECT_EQ(tag, gcrypt_argon2id(cost, password, secret, associated, tag_bytes));
        EXPECT_EQ(memory.fault(), "");
    }
}

// The build's own setting: its word derives its digest.
TEST(PortableArgon2id, BuildsDigest) {
    if (test_word.empty()) GTEST_SKIP() << "the build has no test word for its SALASANA";
    const auto digest = read_digest(HILPERIKKOLA_SALASANA_FILE);
    ASSERT_TRUE(digest);
    std::array<std::uint8_t, 32> key;
    // The salt comes along in the cost, so the derivation depends on nothing but the digest file
    // and the word.
    ASSERT_TRUE(crypto::derive_key(digest->cost(), test_word, key));
    EXPECT_EQ(Bytes(key.begin(), key.end()), digest->hash);
    EXPECT_EQ(memory.fault(), "");
}

// A cost Argon2 does not allow asks nothing of the memory; a reserve that fails is released.
TEST(PortableArgon2id, FailsWithKeyWiped) {
    const Bytes salt = repeated(0x02, 16);
    // The third cost is just below the limit: 4 lanes need 4 * 8 = 32 KiB, and it has 31.
    const struct {
        const char* what;
        crypto::Argon2id cost;
        bool fail_reserve;
    } cases[] = {
        {"no lanes", {64, 1, 0, salt}, false},
        {"no passes", {64, 0, 1, salt}, false},
        {"less than 8 KiB a lane", {31, 1, 4, salt}, false},
        {"no memory to reserve", {64, 1, 1, salt}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memory.fail_reserve = c.fail_reserve;
        std::array<std::uint8_t, 32> key;
        key.fill(0xaa);
        EXPECT_FALSE(crypto::derive_key(c.cost, "vitsi", key));
        // Put back before anything is checked, as the next derivation uses the same memory.
        memory.fail_reserve = false;
        EXPECT_TRUE(all_zero(key));
        // Read before fault() sets the counts to 0. A cost that is refused must be refused before
        // the reserve, giving 0 and 0; the failing reserve gives 1 and 1.
        EXPECT_EQ(memory.reserves(), c.fail_reserve ? 1 : 0);
        EXPECT_EQ(memory.releases(), memory.reserves());
        EXPECT_EQ(memory.fault(), "");
    }
}

// The test cases of McGrew and Viega's GCM paper with 256-bit keys, 13 to 18.
TEST(PortableGcm, KnownAnswers) {
    constexpr std::string_view key_15 =
        "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
    constexpr std::string_view plain_15 =
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
    // 120 digits are 60 bytes, so the plain text from case 16 on ends in a partial block: three
    // blocks of 16 bytes and one of 12.
    const std::string plain_16(plain_15.substr(0, 120)), zeros(64, '0');
    // These are views into zeros, which therefore has to live as long as the cases do.
    const std::string_view zero_key = zeros, zero_iv = zero_key.substr(0, 24),
                           zero_block = zero_key.substr(0, 32);
    constexpr std::string_view associated_16 = "feedfacedeadbeeffeedfacedeadbeefabaddad2";
    // GCM puts a 12-byte nonce straight into its first counter block and hashes one of any other
    // length into it. Cases 17 and 18, with 8 and 60 bytes, cover the hashing, which the 12-byte
    // nonces of the other tests never reach.
    const struct {
        int number;
        std::string_view key, iv, associated, plain, cipher, tag;
    } cases[] = {
        {13, zero_key, zero_iv, "", "", "",
         "530f8afbc74536b9a963b4f1c4cb738b"},
        {14, zero_key, zero_iv, "", zero_block,
         "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {15, key_15, "cafebabefacedbaddecaf888", "", plain_15,
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
         "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
        {16, key_15, "cafebabefacedbaddecaf888", associated_16, plain_16,
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
         "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
         "76fc6ece0f4e1768cddf8853bb2d551b"},
        {17, key_15, "cafebabefacedbad", associated_16, plain_16,
         "c3762df1ca787d32ae47c13bf19844cbaf1ae14d0b976afac52ff7d79bba9de0"
         "feb582d33934a4f0954cc2363bc73f7862ac430e64abe499f47c9b1f",
         "3a337dbf46a792c45e454913fe2ea8f2"},
        {18, key_15,
         "9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728"
         "c3c0c95156809539fcf0e2429a6b525416aedbf5a0de6a57a637b39b",
         associated_16, plain_16,
         "5a8def2f0c9e53f1f75d7853659e2a20eeb2b22aafde6419a058ab4f6f746bf4"
         "0fc0c3b780f244452da3ebf1c5d82cdea2418997200ef82e44ae7e3f",
         "a44a8266ee1c8eb0c8b5d4cf5ae9f19a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "test case " << c.number);
        const Bytes key = from_hex(c.key), iv = from_hex(c.iv), plain = from_hex(c.plain);
        Bytes sealed = from_hex(c.cipher);
        const Bytes tag = from_hex(c.tag);
        // The paper lists the tag apart from the ciphertext, while gcm_open takes the two as one
        // buffer with the tag last.
        sealed.insert(sealed.end(), tag.begin(), tag.end());
        Bytes opened(plain.size());
        EXPECT_TRUE(crypto::portable::gcm_open(std::span<const std::uint8_t, 32>(key), iv,
                                               from_hex(c.associated), sealed, opened));
        EXPECT_EQ(opened, plain);
    }
}

// What libgcrypt seals, crypto::open opens, and a single bit changed anywhere makes it fail.
TEST(PortableGcm, OpensWhatLibgcryptSeals) {
    // The lengths lie about the 16-byte block of AES; 0 leaves a sealed text that is nothing but
    // its tag.
    for (std::size_t length : {0, 1, 15, 16, 17, 1000, 31923}) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        const Bytes key = pseudo_random(32, 1 + length), nonce = pseudo_random(12, 2 + length),
                    plain = pseudo_random(length, 3 + length);
        // A span of fixed size must be given exactly that many bytes, or the behaviour is
        // undefined, so the 32 and 12 asked of pseudo_random have to match the spans.
        const std::span<const std::uint8_t, 32> key_span(key);
        const std::span<const std::uint8_t, 12> nonce_span(nonce);
        const Bytes sealed = gcrypt_seal(key_span, nonce_span, plain);
        Bytes opened(length, 0xaa);
        EXPECT_TRUE(crypto::open(key_span, nonce_span, sealed, opened));
        EXPECT_EQ(opened, plain);

        // The last byte sealed belongs to the tag. Half the length is always inside the
        // ciphertext, 0 for a length of 1 and 8 for 17, but an empty text has no such byte to
        // change.
        std::vector<std::pair<const char*, std::size_t>> flips = {{"a tag bit", sealed.size() - 1}};
        if (length > 0) flips.push_back({"a ciphertext bit", length / 2});
        for (const auto& [what, at] : flips) {
            SCOPED_TRACE(what);
            Bytes changed = sealed;
            changed[at] ^= 0x80;
            // The successful open left the plain text here. Filling the buffer again means that
            // only an open which clears it on failure passes the check below, so no unverified
            // text gets out.
            std::ranges::fill(opened, 0xaa);
            EXPECT_FALSE(crypto::open(key_span, nonce_span, changed, opened));
            EXPECT_TRUE(all_zero(opened));
        }
    }
}

// Sizes that do not fit: a sealed text shorter than its tag, a plain buffer of the wrong size.
TEST(PortableGcm, FailsOnSizes) {
    const Bytes key = pseudo_random(32, 1), nonce = pseudo_random(12, 2);
    const Bytes sealed = gcrypt_seal(std::span<const std::uint8_t, 32>(key),
                                     std::span<const std::uint8_t, 12>(nonce), bytes_of("vitsi"));
    // The word has 5 bytes, so plain buffers of 4 and 6 miss by one on either side, and 15 is one
    // byte short of a tag. In that first case the buffer is empty, so only the result of open
    // counts.
    for (auto [sealed_bytes, plain_bytes] : {std::pair<std::size_t, std::size_t>{15, 0},
                                             {sealed.size(), 4},
                                             {sealed.size(), 6}}) {
        SCOPED_TRACE(testing::Message() << sealed_bytes << " sealed, " << plain_bytes << " plain");
        Bytes opened(plain_bytes, 0xaa);
        EXPECT_FALSE(crypto::open(std::span<const std::uint8_t, 32>(key),
                                  std::span<const std::uint8_t, 12>(nonce),
                                  std::span(sealed).first(sealed_bytes), opened));
        EXPECT_TRUE(all_zero(opened));
    }
}

}  // namespace
