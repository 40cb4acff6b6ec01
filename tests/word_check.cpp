// Build step: stops the build when the test word is not one the prompt can take, or not the
// word of the build's digest, either of which would make every test of the unlocked level fail
// for no fault of the program.
//
//   word_check <file holding the digest> <word, UTF-8>

#include "crypto/argon2_digest.hpp"
#include "viewer/salasana.hpp"

#include <algorithm>
#include <array>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Nappaimet keys;
    Utf8Sana typed;
    const auto word = sanan_nappaimet(argv[2], keys);
    if (!word) {
        std::cerr << "error: HILPERIKKOLA_TEST_WORD '" << argv[2] << "' is no word the prompt "
                     "takes: 1 to 8 keys of code page 437, none of them a control key\n";
        return 1;
    }
    const auto digest = read_digest(argv[1]);
    std::array<std::uint8_t, 32> key;
    if (!digest || !crypto::derive_key(digest->cost(), *utf8_sana(*word, typed), key) ||
        !std::ranges::equal(key, digest->hash)) {
        std::cerr << "error: HILPERIKKOLA_TEST_WORD '" << argv[2]
                  << "' is not the word of SALASANA; give the right one, or an empty one to "
                     "skip the tests of the unlocked level\n";
        return 1;
    }
}
