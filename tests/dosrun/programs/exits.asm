; The ways a program ends, chosen by its command tail's first letter, and
; the tail itself: "R" returns to PSP:0000 (int 20h there), "T" int 20h,
; "Z" int 21h 00h, otherwise 4Ch with the status the letter's code.
        org 100h
%include "lib.inc"

main:   mov al, [80h]
        xor ah, ah
        value "tail length"
        mov bl, [80h]
        xor bh, bh
        mov byte [81h + bx], 0
        mov si, 81h
        call puts
        call newline
        mov al, [82h]
        cmp al, 'R'
        je .ret
        cmp al, 'T'
        je .int20
        cmp al, 'Z'
        je .dos0
        mov ah, 4Ch
        int 21h
.ret:   ret
.int20: int 20h
.dos0:  mov ah, 00h
        int 21h
