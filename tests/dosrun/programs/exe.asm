; An MZ .EXE with a code, a second code, a data and a stack segment and
; relocations: its code finds its data and stack through relocated words,
; calls the second segment through a relocated far pointer, and checks the
; SS:SP its header gave and the PSP in ES.
        bits 16
        org 0
header:
        db "MZ"
        dw (file_end - header) % 512
        dw (file_end - header + 511) / 512
        dw 3                             ; relocations
        dw (module - header) / 16        ; header paragraphs
        dw 40h                           ; minimum allocation past the image
        dw 0FFFFh                        ; maximum
        dw (stack_seg - module) / 16     ; SS
        dw 100h                          ; SP
        dw 0                             ; checksum
        dw start - module                ; IP
        dw 0                             ; CS
        dw relocations - header
        dw 0
relocations:
        dw fix_data + 1 - module, 0
        dw fix_stack + 1 - module, 0
        dw far_ptr + 2 - module, 0
        align 16, db 0

module:
start:  mov bx, es                       ; the PSP, as DOS leaves it
fix_data:
        mov ax, (data_seg - module) / 16
        mov ds, ax
        mov dx, message - data_seg
        mov ah, 09h
        int 21h
fix_stack:
        mov ax, (stack_seg - module) / 16
        mov cx, ss
        cmp ax, cx
        jne bad
        cmp sp, 100h
        jne bad
        call far [cs:far_ptr - module]
        mov ah, 62h
        int 21h
        mov ax, es
        cmp ax, bx
        jne bad
        mov ax, 4C03h
        int 21h
bad:    mov ax, 4C09h
        int 21h
far_ptr: dw far_routine - far_seg, (far_seg - module) / 16
        align 16, db 0

far_seg:
far_routine:
        mov dx, far_message - data_seg
        mov ah, 09h
        int 21h
        retf
        align 16, db 0

data_seg:
message:     db "data found through a relocation", 13, 10, '$'
far_message: db "and a far call through another", 13, 10, '$'
        align 16, db 0

stack_seg:
        times 100h db 0
file_end:
