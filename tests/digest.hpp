#pragma once

#include <crypt.h>

#include <memory>
#include <string>

// A fresh yescrypt digest of `word`, made the way hilperikkola-salasana makes the build setting.
inline std::string digest_of(const char* word) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    const auto work = std::make_unique<crypt_data>();
    crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting);
    return crypt_rn(word, setting, work.get(), sizeof *work);
}
