#include "salasana.hpp"

// Until the unlock word's digest can be checked in the page, the web edition opens only the
// lower half.
bool kelvollinen_tiiviste(std::string_view) { return false; }
bool avaa(std::string_view, const char*) { return false; }
