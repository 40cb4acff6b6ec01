#pragma once

#include <gcrypt.h>

// libgcrypt must be initialised once before any other call, or it warns on standard error.
// Secure memory stays off: nothing here asks for it, and the buffers are wiped by their owners.
inline void gcrypt_ready() {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return;
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
}
