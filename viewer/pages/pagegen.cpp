// Build step: reads the 52 page files, checks them and turns them into code page 437, then writes
// them out as C++ source: pages a-z as one string literal, pages A-Z sealed under the key that the
// digest's hash is, with the digest's cost and salt, so that the program can derive that key from
// the unlock word. The hash itself is not written.
//
//   pagegen [--deflate] <pages folder> <file holding the digest> <output file>
//
// --deflate seals the upper half as one deflated message, the web edition's format.
//
// A page that breaks a rule stops the build with "file:line: message". It runs on the build
// machine, also when the program is built for another.

#include "crypto/argon2_digest.hpp"
#include "viewer/pages/page_rules.hpp"
#include "viewer/pages/sinetoi.hpp"
#include "viewer/pages/sivut.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A text file ends with one line feed; it is not part of the page.
std::string read_page(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    if (!page.empty() && page.back() == '\n') page.pop_back();
    return page;
}

// One string literal per screen line, with the bytes above ASCII as octal escapes.
std::string literal(const std::string& cp437) {
    std::string out = "    \"";
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n\"\n    \"";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x80) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename Bytes>
std::string byte_list(const Bytes& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += std::to_string(bytes[i]) + (i + 1 == bytes.size() ? "" : i % 24 == 23 ? ",\n" : ",");
    return out;
}

// Raw deflate (no zlib or gzip header) at the highest level, as the browser's
// DecompressionStream("deflate-raw") reads it.
std::optional<std::string> deflate_raw(const std::string& text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool ended = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (!ended) return std::nullopt;
    return out;
}

std::string sealed_source(const Argon2Digest& digest, const Sinetointi& sealed) {
    std::string out = "constexpr std::uint32_t memory_kib = " + std::to_string(digest.memory_kib) +
                      ", passes = " + std::to_string(digest.passes) +
                      ", lanes = " + std::to_string(digest.lanes) + ";\n";
    out += "constexpr std::array<std::uint8_t, " + std::to_string(digest.salt.size()) +
           "> salt{" + byte_list(digest.salt) + "};\n";
    out += "constexpr std::array<Sinetoity, " + std::to_string(sealed.viestit.size()) +
           "> sinetoidut_viestit{{\n";
    std::size_t longest = 0;
    for (const Sinetoity& v : sealed.viestit) {
        out += "    {{" + byte_list(v.nonce) + "}, " + std::to_string(v.alku) + ", " +
               std::to_string(v.koko) + ", " + std::to_string(v.salattu) + "},\n";
        longest = std::max<std::size_t>(longest, v.koko);
    }
    out += "}};\n";
    out += "constexpr std::size_t pisin_viesti = " + std::to_string(longest) + ";\n";
    out += "constexpr std::array<Paikka, 26> sinetoidut_sivut{{\n";
    for (std::size_t i = 0; i < sealed.sivut.size(); ++i)
        out += "    {" + std::to_string(sealed.sivut[i].alku) + ", " +
               std::to_string(sealed.sivut[i].koko) + "},  // " + static_cast<char>('A' + i) +
               "\n";
    out += "}};\n";
    out += "SIVUJEN_OSIO constexpr std::array<std::uint8_t, " + std::to_string(sealed.tavut.size()) +
           "> sinetoidut_tavut{\n" + byte_list(sealed.tavut) + "};\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool deflate = argc > 1 && std::string_view(argv[1]) == "--deflate";
    if (deflate) {
        --argc;
        ++argv;
    }
    if (argc != 4) {
        std::cerr << "usage: pagegen [--deflate] <pages folder> <file holding the digest> <output file>\n";
        return 2;
    }
    const std::string folder = argv[1];

    const std::optional<Argon2Digest> digest = read_digest(argv[2]);
    if (!digest) {
        std::cerr << argv[2] << ": error: not an Argon2id digest with a 32-byte hash\n";
        return 1;
    }

    std::string out = "// Written by pagegen from the page files; edit those instead.\n";
    std::string lower_places = "constexpr std::array<Paikka, 26> pienet_sivut{{\n";
    std::string lower_text = "SIVUJEN_OSIO constexpr char pienet_tavut[] =\n";
    std::size_t lower_size = 0;
    std::array<std::string, 26> upper;
    bool ok = true;
    for (const char key : page_keys) {
        const std::string path = folder + "/" + pages::page_file(key);
        bool found = false;
        const std::string text = read_page(path, found);
        if (!found) {
            std::cerr << path << ": error: the page is missing\n";
            ok = false;
            continue;
        }
        const pages::CheckedPage page = pages::check_page(text);
        for (const pages::PageError& e : page.errors)
            std::cerr << path << ':' << e.line << ": error: " << e.message << '\n';
        ok = ok && page.errors.empty();
        if (key >= 'a') {
            lower_places += "    {" + std::to_string(lower_size) + ", " +
                            std::to_string(page.cp437.size()) + "},  // " + key + "\n";
            lower_text += "// " + std::string(1, key) + "\n" + literal(page.cp437) + " \"\\0\"\n";
            lower_size += page.cp437.size() + 1;
        } else {
            upper[static_cast<std::size_t>(key - 'A')] = page.cp437;
        }
    }
    if (!ok) return 1;
    out += lower_places + "}};\n" + lower_text + ";\n";

    const std::optional<Sinetointi> sealed =
        sinetoi(std::span<const std::uint8_t, 32>(digest->hash.data(), 32), upper,
                deflate ? deflate_raw : nullptr);
    if (!sealed) {
        std::cerr << "pagegen: error: libgcrypt or zlib could not seal the pages\n";
        return 1;
    }
    out += sealed_source(*digest, *sealed);

    std::ofstream file(argv[3], std::ios::binary);
    file << out;
    return file.good() ? 0 : 1;
}
