/* A .COM image: one segment, loaded at offset 0x100 behind the PSP. Linked
   to ELF and made flat with objcopy: straight to a binary output, ld 2.40
   resolves references to a discarded COMDAT copy (an inline variable of a
   header) to address 0. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.crt0))
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .data : {
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
        *(.data.rel.ro .data.rel.ro.*)
        *(.data .data.*)
    }
    /* Old-style constructor and destructor tables are never run. */
    .unsupported : {
        *(.ctors .ctors.* .dtors .dtors.* .fini_array .fini_array.*)
    }
    ASSERT(SIZEOF(.unsupported) == 0, "static destructors are not supported in a .COM program")
    .bss (NOLOAD) : {
        . = ALIGN(4);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    /* The stack reserve is checked after the link, with the sizes shown. */
    ASSERT(__bss_end <= 0xFFF0, "program too big for a .COM: code, data and .bss pass the 64 KB segment")
    /DISCARD/ : {
        *(.eh_frame .eh_frame.*)
        *(.comment)
        *(.note .note.*)
    }
}
