; The virtual PC's BIOS area at 0070:0000, assembled at build time. Vector n
; points at 0070:n*4, where "int n" hands the call to the services at high
; level (an INT executed in this segment is always the BIOS's own) and the
; IRET returns with the flags they left in the caller's frame. The timer and
; keyboard interrupts are real handlers, so that a program may hook them and
; chain to them as on a PC.
        bits 16
        org 0

%assign n 0
%rep 256
%if n == 0x1C
        iret                    ; the user timer hook: nothing until a program takes it
        nop
        nop
        nop
%else
        int n
        iret
        nop
%endif
%assign n n+1
%endrep

; IRQ0: the tick at 0040:006C, its midnight rollover, int 1Ch, then the EOI.
        times 0x400 - ($ - $$) db 0
timer:
        push ax
        push ds
        mov ax, 0x40
        mov ds, ax
        inc word [0x6C]
        jnz .counted
        inc word [0x6E]
.counted:
        cmp word [0x6E], 0x18
        jb .user
        cmp word [0x6C], 0xB0
        jb .user
        mov word [0x6C], 0
        mov word [0x6E], 0
        mov byte [0x70], 1
.user:
        int 0x1C
        mov al, 0x20
        out 0x20, al
        pop ds
        pop ax
        iret

; IRQ1: the byte from the keyboard controller goes to the key buffer (the
; BIOS's int 9 at high level, AL the byte), then the EOI.
        times 0x480 - ($ - $$) db 0
keyboard:
        push ax
        in al, 0x60
        int 0x09
        mov al, 0x20
        out 0x20, al
        pop ax
        iret

        times 0x500 - ($ - $$) db 0
