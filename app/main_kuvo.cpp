/*
 * Starts kuvo_main under app::run, passing along help lines joined from the player's key table and
 * a rule that ties KEY_1 to the text "stream refused".
 */
#include <string>
#include <vector>
#include "app/run/run.h"
#include "player/key_help.h"
#include "player/keys.h"

int kuvo_main();

namespace {

// "1 during playback quits", from the player's own table.
std::vector<std::string> player_keys() {
    std::vector<std::string> lines;
    for (const KeyHelp& k : KEY_HELP) lines.push_back(std::string(k.keys) + " " + k.where + " " + k.action);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    return app::run({"kuvo", kuvo_main, true, player_keys(), {KEY_1, "quit with the 1 key", "stream refused"}}, argc,
                    argv);
}
