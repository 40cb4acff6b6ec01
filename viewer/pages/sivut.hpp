#pragma once

#include <optional>
#include <string_view>

// The letters that have a page: the lower-case half, open to all, then the upper-case half.
inline constexpr std::string_view page_keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The page catalogue: one constant page of jokes, in code page 437, for each letter a-z and A-Z.
// The text is followed by a zero byte in memory, so data() may be handed on as a C string.
std::optional<std::string_view> sivut(char merkki);
