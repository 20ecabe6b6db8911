// A private JACK server for tests: `jackd -d dummy` under a name no other live
// test uses, so parallel tests and a user's own server are never touched;
// stopped on destruction.
#pragma once

#include <sys/types.h>

#include <string>

class JackServer {
public:
    JackServer() = default;
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Starts jackd with the dummy driver and waits until it takes clients;
    // false (and *why) when jackd is missing or does not come up.
    bool start(int rate, int period, std::string* why);
    // Stops the server and waits for it to end.
    void stop();
    // What clients pass as the server name (JACK_DEFAULT_SERVER).
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    int lockFd_ = -1;  // holds the name while this server may use it
    std::string name_;
};
