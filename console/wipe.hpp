#pragma once

#include <cstddef>
#include <string>

// Overwrites memory that may have held keys of the unlock word, with stores the compiler may not
// drop as it may a memset before a free. Plain C++, so that every edition wipes alike.
inline void wipe(void* data, std::size_t size) {
    volatile auto* p = static_cast<unsigned char*>(data);
    while (size-- > 0) *p++ = 0;
}

// Empties a string and overwrites all the memory it holds, not only its present text.
inline void wipe(std::string& text) {
    text.resize(text.capacity());
    wipe(text.data(), text.size());
    text.clear();
}
