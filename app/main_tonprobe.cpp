/*
 * Hands tonprobe_main to app::run, which supplies the exit status.
 */
#include "app/run/run.h"

int tonprobe_main();

int main(int argc, char** argv) { return app::run({"tonprobe", tonprobe_main, false}, argc, argv); }
