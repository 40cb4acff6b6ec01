# Real-mode MS-DOS on a 386 or later, with Debian's own g++ (g++-multilib for its 32-bit headers):
# -m16 makes code that runs in real mode, the program has no C or C++ runtime (dos/runtime.cpp
# gives the little g++ calls on its own), and dos/dos.ld links an MZ program.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
# Nothing links without the linker script, which only the program names.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

include(${CMAKE_CURRENT_LIST_DIR}/dos_flags.cmake)
list(JOIN HILPERIKKOLA_DOS_FLAGS " " CMAKE_CXX_FLAGS_INIT)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections")
