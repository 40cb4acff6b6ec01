#pragma once

#include "dos/far.hpp"

#include <cstdint>

// Memory that DOS gives out of the conventional 640 KB (int 21h 48h): beyond the near segment,
// reached through far.hpp, and wiped before it goes back.
namespace dos {

class Memory {
public:
    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    ~Memory() { release(); }

    // False when DOS has not that much free.
    bool reserve(std::uint32_t bytes);
    void release();
    Far at(std::uint32_t offset) const { return Far::at(segment_) + offset; }

private:
    std::uint16_t segment_ = 0;  // 0 while none is held
    std::uint32_t bytes_ = 0;
};

}  // namespace dos
