// Mutes the process's stderr for a scope: some codec libraries print their own
// notes about damaged data, and the renderer's errors stay one line.
#pragma once

namespace render {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();  // restores stderr
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace render
