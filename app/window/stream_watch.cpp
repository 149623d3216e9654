/*
 * Compares each open file's position with the one from the previous call, and names the file that
 * last moved until it closes or rests too long.
 */
#include "app/window/stream_watch.h"

namespace app {

std::string StreamWatch::look(const std::vector<pc::host::OpenStream>& open, uint64_t now_us) {
    std::map<std::string, long> positions;
    for (const pc::host::OpenStream& s : open) {
        if (s.host_path.empty()) continue;
        positions[s.host_path] = s.position;
        auto before = positions_.find(s.host_path);
        // A file seen for the first time has no earlier position, so opening it alone does not
        // count.
        if (before != positions_.end() && before->second != s.position) {
            reading_ = s.host_path;
            moved_at_ = now_us;
        }
    }
    positions_.swap(positions);
    if (reading_.empty() || !positions_.count(reading_) || now_us - moved_at_ > hold_us) {
        reading_.clear();
        return {};
    }
    size_t slash = reading_.rfind('/');
    return slash == std::string::npos ? reading_ : reading_.substr(slash + 1);
}

}  // namespace app
