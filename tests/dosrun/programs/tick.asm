; The BIOS tick: int 1Ah 00h counts IRQ0 through int 8, and a program's own
; int 1Ch, chained to the BIOS's, runs once a tick.
        org 100h
%include "lib.inc"

main:   mov ax, 351Ch
        int 21h
        mov [old_1c], bx
        mov [old_1c + 2], es
        mov dx, hook
        mov ax, 251Ch
        int 21h
        mov ah, 00h
        int 1Ah
        mov [start], dx
        ; 36 ticks (about two seconds) by the BIOS's count.
.wait:  mov ah, 00h
        int 1Ah
        mov ax, dx
        sub ax, [start]
        cmp ax, 36
        jb .wait
        value "ticks counted"
        mov ax, [count]
        value "int 1Ch calls"
        push ds
        lds dx, [old_1c]
        mov ax, 251Ch
        int 21h
        pop ds
        mov ax, [count]
        mov [before], ax
        mov ah, 00h
        int 1Ah
        mov bx, dx
.wait2: mov ah, 00h
        int 1Ah
        cmp dx, bx
        je .wait2
        mov ax, [count]
        sub ax, [before]
        value "calls after unhooking"
        ; The tick at 0040:006C is int 1Ah's.
        push es
        mov ax, 40h
        mov es, ax
        mov ax, [es:6Ch]
        pop es
        sub ax, dx
        value "0040:006C less int 1Ah"
        mov ah, 2Ch
        int 21h
        mov ax, dx
        value "seconds and hundredths"
        mov ax, 4C00h
        int 21h

hook:   inc word [cs:count]
        jmp far [cs:old_1c]

old_1c: dd 0
count:  dw 0
before: dw 0
start:  dw 0
