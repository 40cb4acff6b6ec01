#include "console.hpp"
#include "hilperikkola.hpp"
#include "salasana_asetus.hpp"
#include "web_io.hpp"

// The program runs as it does in a terminal; the page then keeps the last screen until the
// visitor asks for another run.
int main() {
    for (;;) {
        {
            WebIo io;
            Console console(io);
            hilperikkola(console, salasana);
        }
        wait_for_new_run();
    }
}
