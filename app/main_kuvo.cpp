#include "app/run.h"

int kuvo_main();

int main(int argc, char** argv) { return app::run({"kuvo", kuvo_main, true}, argc, argv); }
