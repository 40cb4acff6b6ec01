#include "console.hpp"
#include "hilperikkola.hpp"
#include "salasana_asetus.hpp"
#include "terminal.hpp"

int main() {
    Terminal terminal;
    Console console(terminal);
    return hilperikkola(console, salasana);
}
