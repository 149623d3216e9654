/*
 * Hands regpeek_main to app::run under the name "RegPeek".
 */
#include "app/run/run.h"

int regpeek_main();

int main(int argc, char** argv) { return app::run({"RegPeek", regpeek_main, false}, argc, argv); }
