// A private virtual X server for tests: started on a free display, stopped on destruction.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb and waits until it accepts clients; false when it cannot run.
    bool start();
    // ":N" once started.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
