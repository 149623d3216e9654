# DOS .COM programs: g++ -m16, freestanding, own start-up and linker script.
# (Filled in by the DOS build.)
