; Find first / next: wildcards, attributes, the entries DOS adds, the errors.
        org 100h
%include "lib.inc"

; find "pattern", attributes: every name found, then the result.
%macro find 2
        jmp %%over
%%pattern: db %1, 0
%%over: mov dx, %%pattern
        mov cx, %2
        print %1
        call list
%endmacro

main:   mov dx, dta
        mov ah, 1Ah
        int 21h
        find "D:\*.MP3", 0
        find "D:\*.*", 0
        find "D:\*.*", 10h
        find "D:\SUB\*.*", 10h
        find "D:\SUB\?.MP3", 0
        find "D:\B*", 0
        find "D:\*.XYZ", 0
        find "D:\NOPE\*.*", 10h
        find "D:\*.*", 08h
        find "C:\*.*", 0
        mov ax, 4C00h
        int 21h

list:   mov ah, 4Eh
        int 21h
.again: jc .end
        print " "
        mov si, dta + 1Eh
        call puts
        test byte [dta + 15h], 10h
        jz .file
        print "/"
.file:  mov ah, 4Fh
        int 21h
        jmp .again
.end:   stc
        result ""
        ret

dta:    times 43 db 0
