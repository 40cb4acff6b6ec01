/*
 * Converts an Argon2id digest between its one-line text and its numbers and bytes. Parsing walks a
 * string_view from the front: each helper drops what it matched, so the order of the calls in
 * parse_digest is the grammar, and the first mismatch ends it with nothing. Only one spelling of a
 * digest is accepted, so formatting a parsed one gives back the same text.
 */
#include "crypto/argon2_digest.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += alphabet[(bits >> held) & 63];
        }
    }
    // One or two bytes beyond a multiple of three leave 2 or 4 bits, filled up with zeros on the
    // right: 0xff alone gives 63, then 0xff0 & 63 = 48, so "/w".
    if (held > 0) out += alphabet[(bits << (6 - held)) & 63];
    return out;
}

// Only the canonical form: no padding, and no bits set beyond the last whole byte.
std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // Six bits left over mean a lone last character, too few for a byte. Otherwise the spare bits
    // must be zero: "/w" decodes to 0xff, while "/x" leaves 0001 and is refused.
    if (held >= 6 || (bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return out;
}

// Takes "<name><decimal>" from the front of `text`; no sign, no leading zero.
bool take_number(std::string_view& text, std::string_view name, std::uint32_t& value) {
    if (!text.starts_with(name)) return false;
    text.remove_prefix(name.size());
    // Refuses zero itself too; from_chars below refuses a number that does not fit 32 bits.
    if (text.empty() || text[0] == '0') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool take(std::string_view& text, std::string_view what) {
    if (!text.starts_with(what)) return false;
    text.remove_prefix(what.size());
    return true;
}

}  // namespace

std::optional<Argon2Digest> parse_digest(std::string_view text) {
    Argon2Digest d;
    if (!take(text, "$argon2id$v=19$") || !take_number(text, "m=", d.memory_kib) ||
        !take_number(text, ",t=", d.passes) || !take_number(text, ",p=", d.lanes) ||
        !take(text, "$"))
        return std::nullopt;
    const std::size_t split = text.find('$');
    if (split == std::string_view::npos) return std::nullopt;
    auto salt = unbase64(text.substr(0, split));
    // A further '$' would land in this part and fail, not being in the alphabet.
    auto hash = unbase64(text.substr(split + 1));
    if (!salt || salt->empty() || !hash || hash->size() != 32) return std::nullopt;
    d.salt = std::move(*salt);
    d.hash = std::move(*hash);
    return d;
}

std::string format_digest(const Argon2Digest& d) {
    return "$argon2id$v=19$m=" + std::to_string(d.memory_kib) + ",t=" + std::to_string(d.passes) +
           ",p=" + std::to_string(d.lanes) + "$" + base64(d.salt) + "$" + base64(d.hash);
}

std::optional<Argon2Digest> read_digest(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    // Just one newline goes: a carriage return before it would stay and make the hash invalid. A
    // file that cannot be opened gives an empty line, which parse_digest refuses.
    if (line.ends_with('\n')) line.pop_back();
    return parse_digest(line);
}
