/*
 * Hands every caller the same heap store, built on first call.
 */
#include "crypto/portable/heap_blocks.hpp"


namespace crypto::portable {

Blocks& blocks() {
    static HeapBlocks heap;
    return heap;
}

}  // namespace crypto::portable
