// Holds back what libraries below SDL print on stderr while a device is
// opened (ALSA and Wayland complain when there is none); the caller's one
// line says what matters.
#pragma once

namespace app {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace app
