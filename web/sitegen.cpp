// Build step of the web edition, run on the build machine: writes the parts of the site that come
// from the console's own tables, so that the page cannot drift from the screen model.
//
//   sitegen page TEMPLATE OUT FONT   index.html from its template: the VGA palette as CSS, the rows
//   sitegen glyphs OUT               the code points of code page 437, for subsetting the font
//   sitegen manifest OUT             the web app manifest, for installing the page as an app
//   sitegen keys OUT                 the named keys and the line's kill key, for the page's script

#include "console/colour.hpp"
#include "console/cp437.hpp"
#include "console/named_keys.hpp"
#include "console/screen.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string css(Rgb colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return hex;
}

std::string palette_variables() {
    std::string out;
    for (std::size_t i = 0; i < vga_palette.size(); ++i)
        out += "  --vga" + std::to_string(i) + ": " + css(vga_palette[i]) + ";\n";
    return out;
}

std::string foreground(std::size_t colour, std::size_t painted) {
    return ".f" + std::to_string(colour) + " { color: var(--vga" + std::to_string(painted) + "); }\n";
}

// Foregrounds f0-f15, backgrounds b0-b7 (the eighth bit of an attribute is blink, not colour).
// Asked for more contrast, the page paints the dark foregrounds in their bright twins (red on
// black goes from 2.7:1 to 6.7:1), and dark grey in light grey.
std::string palette_classes() {
    std::string out;
    for (std::size_t i = 0; i < vga_palette.size(); ++i) out += foreground(i, i);
    for (std::size_t i = 0; i < 8; ++i)
        out += ".b" + std::to_string(i) + " { background: var(--vga" + std::to_string(i) + "); }\n";
    out += "@media (prefers-contrast: more) {\n";
    for (std::size_t i = 1; i < 8; ++i) out += foreground(i, i + 8);
    out += foreground(8, 7);
    return out + "}\n";
}

// What a link preview and an installed app say of the program.
constexpr std::string_view summary =
    "Suomalainen vitsiohjelma vanhan tekstinäytön tapaan: näytöllinen vitsejä jokaisen kirjaimen "
    "takana.";

std::string manifest() {
    return "{\n"
           "  \"name\": \"Hilperikkola\",\n"
           "  \"short_name\": \"Hilperikkola\",\n"
           "  \"description\": \"" + std::string(summary) + "\",\n"
           "  \"lang\": \"fi\",\n"
           "  \"start_url\": \"./\",\n"
           "  \"scope\": \"./\",\n"
           "  \"display\": \"standalone\",\n"
           "  \"background_color\": \"" + css(rgb(Colour::black)) + "\",\n"
           "  \"theme_color\": \"" + css(rgb(Colour::cyan)) + "\",\n"
           "  \"icons\": [{ \"src\": \"favicon.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\" }]\n"
           "}\n";
}

std::string rows() {
    std::string out;
    for (int row = 0; row < Screen::height; ++row) out += "<div class=\"r\"></div>";
    return out;
}

void replace(std::string& text, const std::string& name, const std::string& value) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
}

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::cerr << "sitegen: cannot write " << path << '\n';
    return static_cast<bool>(out);
}

std::string glyphs() {
    std::set<char16_t> codes(cp437::unicode.begin(), cp437::unicode.end());
    std::string out;
    for (const char16_t code : codes) {
        char line[16];
        std::snprintf(line, sizeof line, "U+%04X\n", static_cast<unsigned>(code));
        out += line;
    }
    return out;
}

// A JavaScript string literal of bytes below 0x80.
std::string js_string(std::string_view bytes) {
    std::string out = "'";
    for (const char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
        out += c >= 0x20 && c < 0x7F && c != '\'' && c != '\\' ? std::string(1, c) : escape;
    }
    return out + "'";
}

// The keys the page hands on by name, as the other editions do, and the kill key of a typed line.
std::string keys() {
    std::string out = "// Written by sitegen from console/named_keys.hpp.\nconst namedKeys = {\n";
    for (const NamedKey& key : named_keys)
        if (key.in_browser) out += "  " + std::string(key.name) + ": " + js_string(key.bytes) + ",\n";
    out += "};\nconst lineKillKey = " +
           js_string(std::string_view(reinterpret_cast<const char*>(&line_kill_key), 1)) + ";\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "page" && argc == 5) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "sitegen: cannot read " << argv[2] << '\n';
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string page = text.str();
        replace(page, "@PALETTE_VARIABLES@\n", palette_variables());
        replace(page, "@PALETTE_CLASSES@\n", palette_classes());
        replace(page, "@ROWS@", rows());
        replace(page, "@FONT@", argv[4]);
        replace(page, "@THEME@", css(rgb(Colour::cyan)));
        replace(page, "@SUMMARY@", std::string(summary));
        return write(argv[3], page) ? 0 : 1;
    }
    if (mode == "glyphs" && argc == 3) return write(argv[2], glyphs()) ? 0 : 1;
    if (mode == "manifest" && argc == 3) return write(argv[2], manifest()) ? 0 : 1;
    if (mode == "keys" && argc == 3) return write(argv[2], keys()) ? 0 : 1;
    std::cerr << "usage: sitegen page TEMPLATE OUT FONT | sitegen glyphs OUT"
                 " | sitegen manifest OUT | sitegen keys OUT\n";
    return 2;
}
