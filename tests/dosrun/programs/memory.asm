; Memory blocks: the program's own block shrunk, blocks allocated, freed,
; resized, and DOS's errors with the largest block it could give.
        org 100h
%include "lib.inc"

main:   mov bx, 1000h
        mov ah, 4Ah
        int 21h
        result "shrink own block to 1000h"
        mov bx, 100h
        mov ah, 48h
        int 21h
        result "allocate 100h"
        mov [first], ax
        mov bx, 200h
        mov ah, 48h
        int 21h
        result "allocate 200h"
        mov [second], ax
        mov bx, 0FFFFh
        mov ah, 48h
        int 21h
        result "allocate FFFFh"
        mov ax, bx
        value "largest"
        mov es, [first]
        mov ah, 49h
        int 21h
        result "free the first"
        mov es, [second]
        mov bx, 300h
        mov ah, 4Ah
        int 21h
        result "grow the second to 300h"
        mov es, [second]
        mov bx, 0F000h
        mov ah, 4Ah
        int 21h
        result "grow the second to F000h"
        mov ax, bx
        value "most it can be"
        mov bx, 80h
        mov ah, 48h
        int 21h
        result "allocate 80h in the freed room"
        sub ax, [first]
        value "past the first by"
        mov ax, 0
        mov es, ax
        mov ah, 49h
        int 21h
        result "free segment 0"
        mov ah, 62h
        int 21h
        mov ax, bx
        mov bx, cs
        sub ax, bx
        value "PSP less CS"
        mov ax, 4C00h
        int 21h

first:  dw 0
second: dw 0
