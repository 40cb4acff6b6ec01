#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Where the catalogue keeps the bytes of its pages: the texts the build wrote (a-z as they are,
// A-Z sealed) and the opened A-Z. The catalogue reads them a page at a time through here, so that
// an edition whose own memory cannot hold them all (DOS, with code, data and stack in one 64 KB
// segment) can keep them elsewhere and copy in the page asked for. The edition links the
// definition: sivumuisti.cpp beside this file keeps them in the program's memory.
namespace sivumuisti {

// The most bytes one page takes: 25 lines of 80 and the line feeds between them, a zero byte.
inline constexpr std::size_t pisin_sivu = 25 * 80 + 24 + 1;

// `rakennetut`, bytes of the page data that the build wrote, where the program can read them;
// they stay there until the next call. An edition that copies them may give none when they are
// more than a page with its tag.
std::span<const std::uint8_t> lue(std::span<const std::uint8_t> rakennetut);

// Room for an opened half of `koko` bytes; false if there is none.
bool varaa(std::size_t koko);
// Writes `teksti` into the opened half at `alku`.
void kirjoita(std::size_t alku, std::span<const std::uint8_t> teksti);
// `koko` bytes of the opened half from `alku`, where the program can read them, until the next
// call.
std::span<const std::uint8_t> lue_avattu(std::size_t alku, std::size_t koko);
// Wipes the opened half and gives its room back.
void vapauta();

}  // namespace sivumuisti

// Where the build's page data goes: an edition that keeps it elsewhere names a section for it
// (a compile definition of the catalogue); otherwise it is ordinary constant data.
#ifndef SIVUJEN_OSIO
#define SIVUJEN_OSIO
#endif
