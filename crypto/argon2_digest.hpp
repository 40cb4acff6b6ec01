#pragma once

#include "crypto/crypto.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The unlock word's digest in the PHC string form that the reference `argon2` command prints
// with -e:  $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>,  salt and hash in
// standard base64 without padding. The 32 bytes of the hash are the key of the upper half.
struct Argon2Digest {
    std::uint32_t memory_kib = 0, passes = 0, lanes = 0;
    std::vector<std::uint8_t> salt, hash;

    crypto::Argon2id cost() const { return {memory_kib, passes, lanes, salt}; }
};

// Nothing unless `text` has exactly that form, with a 32-byte hash. How weak a cost the build
// accepts is the configure step's to say.
std::optional<Argon2Digest> parse_digest(std::string_view text);

std::string format_digest(const Argon2Digest& digest);

// The digest in a file of its own, as the build writes it: one line.
std::optional<Argon2Digest> read_digest(const char* path);
