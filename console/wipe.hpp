#pragma once

#include <cstddef>

// Overwrites memory that may have held keys of the unlock word or an opened page, with stores the
// compiler may not drop as it may a memset before a free. Plain C++, so that every edition and
// every crypto backend wipes alike.
inline void wipe(void* data, std::size_t size) {
    volatile auto* p = static_cast<unsigned char*>(data);
    while (size-- > 0) *p++ = 0;
}

// Empties a growable buffer (a std::string of an edition's) and overwrites all the memory it
// holds, not only its present bytes.
template <class Buffer>
void wipe_all(Buffer& buffer) {
    buffer.resize(buffer.capacity());
    wipe(buffer.data(), buffer.size());
    buffer.clear();
}
