; The keyboard: a program's int 9 that counts what it reads at port 60h and
; chains to the BIOS's, which fills the key buffer that int 16h reads.
        org 100h
%include "lib.inc"

main:   mov ax, 3509h
        int 21h
        mov [old_9], bx
        mov [old_9 + 2], es
        mov dx, hook
        mov ax, 2509h
        int 21h
        mov ah, 01h
        int 16h
        jz .empty
        print "a key before any was pressed"
        call newline
.empty: mov cx, 4
.next:  mov ah, 00h
        int 16h
        value "key"
        loop .next
        mov ah, 01h
        int 16h
        pushf
        value "int 16h 01h sees"
        popf
        jz .none
        mov ah, 10h
        int 16h
        value "int 16h 10h takes"
.none:  mov ah, 02h
        int 16h
        and ax, 0Fh
        value "shift state, shift held"
        mov ax, [makes]
        value "make codes seen by the hook"
        push ds
        lds dx, [old_9]
        mov ax, 2509h
        int 21h
        pop ds
        mov ah, 00h
        int 16h
        value "key after unhooking"
        mov ax, [makes]
        value "make codes seen since"
        mov ax, 4C00h
        int 21h

hook:   push ax
        in al, 60h
        test al, 80h
        jnz .chain
        inc word [cs:makes]
.chain: pop ax
        pushf
        call far [cs:old_9]
        iret

old_9:  dd 0
makes:  dw 0
