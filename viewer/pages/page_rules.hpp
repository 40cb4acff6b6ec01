#pragma once

#include <string>
#include <string_view>
#include <vector>

// The layout rules every page of the catalogue must keep. The page generator applies them at
// build time, so a page that breaks one never makes it into the program.
namespace pages {

inline constexpr int max_lines = 25;
inline constexpr int max_columns = 80;

struct PageError {
    int line;  // 1-based
    std::string message;
};

struct CheckedPage {
    std::string cp437;               // the page as the screen shows it
    std::vector<PageError> errors;   // empty when the page is fine
};

// The file of a letter's page in the pages folder: lower/a.txt, upper/A.txt. (The build lists
// them in viewer/pages/CMakeLists.txt, the Python tests in tests/page_files.py, the same way.)
inline std::string page_file(char key) {
    return std::string(key >= 'a' && key <= 'z' ? "lower/" : "upper/") + key + ".txt";
}

// Converts a page written in UTF-8 to code page 437 and checks it against every rule.
CheckedPage check_page(std::string_view utf8);

}  // namespace pages
