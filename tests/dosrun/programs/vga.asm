; The VGA in mode 12h through the A000 window: write modes 0-3 with
; set/reset, enable set/reset, rotate, function and bit mask over the
; latches, read mode 0 with read map select and read mode 1's colour compare.
; Results are kept and printed at the end (the BIOS draws text in the same
; memory): each test's four planes at its offset, or the byte read.
        org 100h
%include "lib.inc"

; gc index, value
%macro gc 2
        mov dx, 3CEh
        mov ax, (%2 << 8) | %1
        out dx, ax
%endmacro
%macro map_mask 1
        mov dx, 3C4h
        mov ax, (%1 << 8) | 2
        out dx, ax
%endmacro

main:   mov ax, 0012h
        int 10h
        mov ax, 0A000h
        mov es, ax
        mov di, results
        map_mask 0Fh

        ; 1: write mode 0, set/reset 5 enabled on every plane
        gc 0, 05h
        gc 1, 0Fh
        gc 8, 0FFh
        mov byte [es:0], 0
        mov bx, 0
        call planes
        ; 2: data 0AAh under bit mask 0Fh, the rest from the latches
        gc 1, 00h
        gc 8, 0Fh
        mov al, [es:0]
        mov byte [es:0], 0AAh
        mov bx, 0
        call planes
        ; 3: rotate 4 and XOR with the latches (zero at offset 1)
        gc 8, 0FFh
        gc 3, 1Ch
        mov al, [es:1]
        mov byte [es:1], 12h
        gc 3, 00h
        mov bx, 1
        call planes
        ; 4: write mode 1 copies the latches of offset 0 to offset 2
        mov al, [es:0]
        gc 5, 01h
        mov byte [es:2], 0
        gc 5, 00h
        mov bx, 2
        call planes
        ; 5: write mode 2, colour 9 under bit mask 0F0h
        gc 5, 02h
        gc 8, 0F0h
        mov al, [es:3]
        mov byte [es:3], 09h
        gc 5, 00h
        gc 8, 0FFh
        mov bx, 3
        call planes
        ; 6: write mode 3, set/reset 6, the data 3Ch the mask
        gc 5, 03h
        gc 0, 06h
        mov al, [es:4]
        mov byte [es:4], 3Ch
        gc 5, 00h
        gc 0, 00h
        mov bx, 4
        call planes
        ; 7: read mode 1 at offset 0: colour 5, then plane 0 alone compared
        gc 5, 08h
        gc 2, 05h
        gc 7, 0Fh
        mov al, [es:0]
        mov [di], al
        gc 7, 01h
        mov al, [es:0]
        mov [di + 1], al
        add di, 2
        gc 5, 00h
        gc 7, 0Fh
        ; 8: the map mask keeps planes 1 and 3 from a write
        map_mask 05h
        gc 0, 0Fh
        gc 1, 0Fh
        mov byte [es:5], 0
        gc 1, 00h
        map_mask 0Fh
        mov bx, 5
        call planes

        push ds
        pop es
        mov si, results
        mov cx, 7 * 4 + 2
.show:  lodsb
        xor ah, ah
        call hex4
        print " "
        loop .show
        call newline
        mov ax, 4C00h
        int 21h

; Plane 0-3's bytes at ES:BX, by read map select, into DS:DI.
planes: mov cx, 0
.plane: mov dx, 3CEh
        mov al, 4
        mov ah, cl
        out dx, ax
        mov al, [es:bx]
        mov [di], al
        inc di
        inc cx
        cmp cx, 4
        jb .plane
        ret

results: times 40 db 0
