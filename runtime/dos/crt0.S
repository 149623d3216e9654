# Start-up of every .COM program. DOS enters at CS:0100 with CS = DS = ES = SS
# and the whole 64 KB segment ours; the code below gcc's -m16 output runs in
# assumes a clean 32-bit ESP, DF = 0, a zeroed .bss and its constructors run.
# The exit goes through the run-time, as pc::exit does.
        .code16gcc
        .section .crt0, "ax"
        .globl  _start
_start:
        cld
        # Top of the segment, 16-byte aligned as gcc expects at a call.
        movl    $0xFFF0, %esp
        xorl    %ebp, %ebp

        # A flat binary carries no .bss: zero it. The full 32-bit registers are
        # set, so the string instruction's address size does not matter.
        movl    $__bss_start, %edi
        movl    $__bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        rep stosb

        movl    $__init_array_start, %esi
1:      cmpl    $__init_array_end, %esi
        jae     2f
        call    *(%esi)
        addl    $4, %esi
        jmp     1b

        # main's return value is the exit status.
2:      call    main
        pushl   %eax
        call    kuvo_dos_exit

        # No executable stack asked for: the ELF image is only a step to the .COM.
        .section .note.GNU-stack, "", @progbits
