# The compiler flags of real-mode MS-DOS on a 386 or later, with Debian's own g++: for the DOS
# edition's toolchain (i386-dos.cmake) and for the check that the portable crypto backend builds
# for DOS in every native build (crypto/portable/).
# No PIC, no exceptions, no unwind tables, no guards for local statics: none has a runtime here.
# The 4-byte stack alignment saves stack; no loop becomes a call of memcpy, which is a loop itself.
# No GNU unique symbols (inline variables): ld, linking them for no Linux, bound some references
# of the copy it dropped to address 0.
set(HILPERIKKOLA_DOS_FLAGS
    -m16 -march=i386 -mgeneral-regs-only -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-pie -fno-threadsafe-statics -fno-asynchronous-unwind-tables -mpreferred-stack-boundary=2
    -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections -fno-gnu-unique)
