/*
 * Runs a DOS program on the virtual machine: app::run calls back into run_dos, which turns the
 * parsed options into a dosvm configuration.
 */
#include "app/run/options.h"
#include "app/outputs/outputs.h"
#include "app/run/run.h"
#include "dosvm/dos_pc.h"
#include "dosvm/run_error.h"

namespace {

int run_dos(vpc::Machine& machine, const app::Options& options) {
    dosvm::DosRunConfig config;
    config.program = options.program;
    config.args = options.program_args;
    config.cycles_per_ms = options.cycles;
    config.pass_over_idle = !options.every_instruction;
    try {
        return dosvm::run_dos_program(machine, config);
    } catch (const dosvm::RunError& e) {
        // Rethrown as the app layer's own failure type, with the message kept.
        throw app::RunFailure{e.message};
    }
}

}  // namespace

int main(int argc, char** argv) {
    app::Program program{"dosrun", nullptr, true};
    program.run_on = &run_dos;
    return app::run(program, argc, argv);
}
