/* The MZ program: a 32-byte header that this script writes itself, then the image. The image
   starts with the far data (the input sections .far.*), which a program reaches only through the
   far copies of far.hpp, and goes on with the one near segment of code, data and stack that CS,
   DS, ES and SS all point at. DOS relocates nothing: the program finds its far data from its own
   CS at run time. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

/* The stack: 8 KB for the calls, and RUN_ROOM (dos/CMakeLists.txt) for the frame that holds the
   run's Console and Io. */
STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 0x2000 + RUN_ROOM;
HEADER_SIZE = 32;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                  /* "MZ" */
    SHORT(__file_size % 512)                       /* bytes in the last 512-byte page */
    SHORT((__file_size + 511) / 512)               /* pages in the file */
    SHORT(0)                                       /* relocations */
    SHORT(HEADER_SIZE / 16)                        /* header paragraphs */
    SHORT(__extra_paragraphs)                      /* least memory past the image */
    SHORT(__extra_paragraphs)                      /* most: DOS keeps the rest for int 21h 48h */
    SHORT(__near_paragraph)                        /* SS, from the start of the image */
    SHORT(__stack_top)                             /* SP */
    SHORT(0)                                       /* checksum, unused */
    SHORT(_start)                                  /* IP */
    SHORT(__near_paragraph)                        /* CS */
    SHORT(0x1C)                                    /* where relocations would be */
    SHORT(0)                                       /* overlay */
    LONG(0)
  }

  /* Addresses here are offsets from the start of the image, which far.hpp turns into a segment
     and an offset. */
  .far 0 : AT(HEADER_SIZE)
  {
    *(SORT_BY_NAME(.far.*))
    . = ALIGN(16);
  }
  __near_paragraph = SIZEOF(.far) / 16;
  /* Each near section's place in the file follows its offset in the segment, padding and all. */
  NEAR_START = HEADER_SIZE + SIZEOF(.far);

  .text 0 : AT(NEAR_START)
  {
    *(.text.start)
    *(.text .text.*)
  }
  .rodata : AT(NEAR_START + ADDR(.rodata)) { *(.rodata .rodata.*) }
  .init_array : AT(NEAR_START + ADDR(.init_array))
  {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : AT(NEAR_START + ADDR(.data)) { *(.data .data.*) . = ALIGN(16); }
  __near_image_end = .;
  __file_size = HEADER_SIZE + SIZEOF(.far) + __near_image_end;

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    __bss_end = .;
    . += STACK_SIZE;
    __stack_top = .;
  }
  __extra_paragraphs = (__stack_top - __near_image_end) / 16;

  ASSERT(__stack_top <= 0xFFF0, "code, data and stack are more than the one 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) }
}
