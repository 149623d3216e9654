; Idle loops, each waiting for something from outside: what a loop sees when
; its wait ends (the timer's count, the tick, its own counters) is to be the
; same whether its passes run one by one or are counted.
        org 100h
%include "lib.inc"

main:   in al, 60h
        mov [first], al
        ; Port 60h and a counter that stops: the loop settles after 5000.
.p1:    in al, 60h
        cmp al, [first]
        jne .k1
        cmp word [settle], 5000
        jae .p1
        inc word [settle]
        jmp .p1
.k1:    call when
        mov ax, [settle]
        value "passes counted before settling"
        ; Port 60h and a byte flipped every pass: never alike twice running.
        in al, 60h
        mov [first], al
.p2:    in al, 60h
        cmp al, [first]
        jne .k2
        xor byte [flip], 1
        jmp .p2
.k2:    call when
        mov al, [flip]
        xor ah, ah
        value "flipped"
        ; The keys those two saw are in the BIOS's buffer: out with them.
.drain: mov ah, 01h
        int 16h
        jz .p3
        mov ah, 00h
        int 16h
        jmp .drain
        ; int 16h 01h alone.
.p3:    mov ah, 01h
        int 16h
        jz .p3
        call when
        mov ah, 00h
        int 16h
        value "key"
        ; int 16h 11h and a register counting every pass.
        xor cx, cx
.p4:    inc cx
        mov ah, 11h
        int 16h
        jz .p4
        call when
        mov ax, cx
        value "passes, modulo 65536"
        mov ah, 10h
        int 16h
        ; The tick through int 1Ah, for half a second.
        mov ah, 00h
        int 1Ah
        add dx, 9
        mov bx, dx
.p5:    mov ah, 00h
        int 1Ah
        cmp dx, bx
        jb .p5
        call when
        mov ax, 4C00h
        int 21h

; The timer's count and the tick, as the wait ends.
when:   mov al, 00h
        out 43h, al
        in al, 40h
        mov ah, al
        in al, 40h
        xchg al, ah
        value "timer"
        push es
        mov ax, 40h
        mov es, ax
        mov ax, [es:6Ch]
        pop es
        value "tick"
        ret

first:  db 0
flip:   db 0
settle: dw 0
