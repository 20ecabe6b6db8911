// How the standalone app joins a JACK server: its name and ports, and where
// they connect. The command line fills it; the JACK client takes it.
#pragma once

#include <string>
#include <vector>

namespace standalone {

struct JackSettings {
    std::string clientName = "Orbisto";
    bool mono = false;                    // one audio input, the effect's mono path
    std::vector<std::string> connectIn;   // ports to feed the inputs, in order
    std::vector<std::string> connectOut;  // ports the outputs feed, in order
    bool autoConnect = false;             // outputs to the server's playback ports
};

}  // namespace standalone
