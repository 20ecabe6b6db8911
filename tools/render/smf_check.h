// A structural check of Standard MIDI File bytes before libsmf reads them.
#pragma once

#include <string>

namespace render {

// Walks the header, every chunk and every event of every track. Answers false
// and a reason for anything libsmf would read past, trip an assertion on, or
// misread: cut-off chunks or events, data bytes with the top bit set, running
// status without a status, system messages outside sysex, a track without
// its end-of-track event, a header that does not match the tracks.
bool checkSmfBytes(const std::string& bytes, std::string* why);

}  // namespace render
