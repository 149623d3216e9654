/*
 * Hands regblink_main to app::run, which supplies the exit status.
 */
#include "app/run/run.h"

int regblink_main();

int main(int argc, char** argv) { return app::run({"regblink", regblink_main, false}, argc, argv); }
