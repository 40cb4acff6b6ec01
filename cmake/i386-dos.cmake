# Real-mode MS-DOS on a 386 or later, with Debian's own g++ (g++-multilib for its 32-bit headers):
# -m16 makes code that runs in real mode, the program has no C or C++ runtime (dos/runtime.cpp
# gives the little g++ calls on its own), and dos/dos.ld links an MZ program.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
# Nothing links without the linker script, which only the program names.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# No PIC, no exceptions, no unwind tables, no guards for local statics: none has a runtime here.
# The 4-byte stack alignment saves stack; no loop becomes a call of memcpy, which is a loop itself.
# No GNU unique symbols (inline variables): ld, linking them for no Linux, bound some references
# of the copy it dropped to address 0.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -mgeneral-regs-only -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-pie -fno-threadsafe-statics -fno-asynchronous-unwind-tables -mpreferred-stack-boundary=2 \
-fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections -fno-gnu-unique")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections")
