; Files on C (writable) and D (read only): the calls and DOS's errors.
        org 100h
%include "lib.inc"

main:   mov dx, c_test
        xor cx, cx
        mov ah, 3Ch
        int 21h
        result "create C:\TEST.TXT"
        mov [handle], ax
        mov bx, ax
        mov dx, hello
        mov cx, 5
        mov ah, 40h
        int 21h
        result "write 5"
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
        result "close"
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
        result "close again"

        mov dx, c_test
        mov ax, 3D02h
        int 21h
        result "open C:\TEST.TXT read/write"
        mov [handle], ax
        mov bx, ax
        mov ax, 4202h
        xor cx, cx
        mov dx, 0
        int 21h
        result "seek to end"
        mov bx, [handle]
        mov ax, 4200h
        xor cx, cx
        mov dx, 1
        int 21h
        result "seek to 1"
        mov bx, [handle]
        mov dx, buffer
        mov cx, 100
        mov ah, 3Fh
        int 21h
        result "read rest"
        mov byte [buffer + 4], 0
        mov si, buffer
        call puts
        call newline
        mov bx, [handle]
        mov ax, 5700h
        int 21h
        result "file time"
        mov bx, [handle]
        mov ah, 3Eh
        int 21h

        mov dx, d_readme
        mov ax, 3D00h
        int 21h
        result "open D:\README.TXT"
        mov bx, ax
        mov dx, buffer
        mov cx, 8
        mov ah, 3Fh
        int 21h
        result "read 8"
        mov byte [buffer + 8], 0
        mov si, buffer
        call puts
        call newline
        mov dx, d_readme
        mov ax, 3D01h
        int 21h
        result "open D:\README.TXT for writing"
        mov dx, d_new
        xor cx, cx
        mov ah, 3Ch
        int 21h
        result "create D:\NEW.TXT"
        mov dx, d_readme
        mov ah, 41h
        int 21h
        result "delete D:\README.TXT"
        mov dx, d_readme
        mov ax, 4300h
        int 21h
        mov ax, cx
        value "attributes of D:\README.TXT"
        mov dx, c_none
        mov ax, 3D00h
        int 21h
        result "open C:\NONE.TXT"
        mov dx, c_nodir
        mov ax, 3D00h
        int 21h
        result "open C:\NODIR\X.TXT"
        mov dx, c_test
        mov ax, 3D07h
        int 21h
        result "open with access code 7"
        mov bx, 99
        mov ah, 3Eh
        int 21h
        result "close handle 99"
        mov dx, c_test
        mov di, d_new
        mov ah, 56h
        int 21h
        result "rename across drives"
        mov dx, c_test
        mov di, c_renamed
        mov ah, 56h
        int 21h
        result "rename to C:\RENAMED.TXT"
        mov dx, c_renamed
        mov ah, 41h
        int 21h
        result "delete C:\RENAMED.TXT"
        mov dx, c_renamed
        mov ah, 41h
        int 21h
        result "delete it again"
        mov dx, c_kept
        xor cx, cx
        mov ah, 3Ch
        int 21h
        mov bx, ax
        mov dx, hello
        mov cx, 5
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h

        mov dl, 3
        mov ah, 0Eh
        int 21h
        mov ah, 19h
        int 21h
        result "drive after selecting D"
        mov dx, d_music
        mov ah, 3Bh
        int 21h
        result "chdir MUSIC"
        mov si, buffer
        mov dl, 0
        mov ah, 47h
        int 21h
        result "getcwd"
        call puts
        call newline
        mov dx, d_nodir
        mov ah, 3Bh
        int 21h
        result "chdir NODIR"
        mov ax, 4400h
        mov bx, 1
        int 21h
        mov ax, dx
        value "device info of stdout"
        mov ax, 4C00h
        int 21h

c_test:    db "C:\TEST.TXT", 0
c_renamed: db "C:\RENAMED.TXT", 0
c_kept:    db "C:\KEPT.TXT", 0
c_none:    db "C:\NONE.TXT", 0
c_nodir:   db "C:\NODIR\X.TXT", 0
d_readme:  db "D:\README.TXT", 0
d_new:     db "D:\NEW.TXT", 0
d_music:   db "MUSIC", 0
d_nodir:   db "NODIR", 0
hello:     db "hello"
handle:    dw 0
buffer:    times 128 db 0
