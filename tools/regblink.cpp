#include "VS1001.h"
int main() { return 0; }
