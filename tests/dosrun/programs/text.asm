; Text output: DOS's calls to standard output (which a redirection gets, and
; the screen shows through the BIOS), and the BIOS's own on the text screen.
        org 100h
%include "lib.inc"

main:   mov dl, 'A'
        mov ah, 02h
        int 21h
        mov dl, 'B'
        mov ah, 06h
        int 21h
        mov dx, dollar
        mov ah, 09h
        int 21h
        mov bx, 1
        mov cx, written_end - written
        mov dx, written
        mov ah, 40h
        int 21h
        value "written"
        ; The BIOS: the cursor to row 10, column 20, a teletype line there,
        ; then five '*' in white on blue from where it was put.
        mov ah, 02h
        mov bh, 0
        mov dx, 0A14h
        int 10h
        mov si, teletype
.tty:   lodsb
        test al, al
        jz .ttydone
        mov ah, 0Eh
        mov bh, 0
        int 10h
        jmp .tty
.ttydone:
        mov ah, 03h
        mov bh, 0
        int 10h
        mov ax, dx
        value "cursor after the teletype"
        mov ah, 02h
        mov bh, 0
        mov dx, 0C05h
        int 10h
        mov ax, 092Ah
        mov bx, 001Fh
        mov cx, 5
        int 10h
        mov ah, 03h
        mov bh, 0
        int 10h
        push dx
        mov ah, 02h
        mov dx, 0D00h
        int 10h
        pop ax
        value "cursor after write-char"
        mov ah, 0Fh
        int 10h
        value "video mode and columns"
        mov ax, 4C00h
        int 21h

dollar:  db "C to the dollar$not this"
written: db 13, 10, "through handle 1", 13, 10
written_end:
teletype: db "BIOS teletype", 0
