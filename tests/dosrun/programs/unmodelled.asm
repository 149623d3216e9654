; A DOS service that is not modelled: the run stops on it.
        org 100h
%include "lib.inc"

main:   print "before"
        call newline
        mov ah, 5Dh
        int 21h
        print "after"
        call newline
        mov ax, 4C00h
        int 21h
