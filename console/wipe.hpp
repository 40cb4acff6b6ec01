#pragma once

#include <cstddef>

// Overwrites memory that may have held the unlock word, with stores the compiler may not drop as
// it may a memset before a free. Plain C++, so that every edition wipes its key buffers alike.
inline void wipe(void* data, std::size_t size) {
    volatile auto* p = static_cast<unsigned char*>(data);
    while (size-- > 0) *p++ = 0;
}
