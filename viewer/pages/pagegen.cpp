// Build step: reads the 52 page files, checks them and writes them out as C++ string literals
// in code page 437, so the program carries its pages as constants.
//
//   pagegen <pages folder> <output file>
//
// A page that breaks a rule stops the build with "file:line: message".

#include "page_rules.hpp"
#include "sivut.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string page_path(const std::string& folder, char key) {
    const bool lower = key >= 'a' && key <= 'z';
    return folder + (lower ? "/lower/" : "/upper/") + key + ".txt";
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pagegen <pages folder> <output file>\n";
        return 2;
    }
    const std::string folder = argv[1];

    std::string out = "// Written by pagegen from the page files; edit those instead.\n";
    bool ok = true;
    for (const char key : page_keys) {
        const std::string path = page_path(folder, key);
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
        out += "// " + std::string(1, key) + "\n" + literal(page.cp437) + ",\n";
    }
    if (!ok) return 1;

    std::ofstream file(argv[2], std::ios::binary);
    file << out;
    return file.good() ? 0 : 1;
}
