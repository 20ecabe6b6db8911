// Validates SMF chunk and event structure; libsmf aborts or over-reads on damage.
#include "tools/render/smf_check.h"

#include <cstdint>

namespace render {

namespace {

// The caller must guarantee four bytes from at. checkSmfBytes establishes this before each call.
uint32_t bigEndian32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

uint8_t byteAt(const std::string& b, size_t at) { return static_cast<uint8_t>(b[at]); }

// A variable-length quantity of at most four bytes, inside [at, end).
bool readVarLen(const std::string& b, size_t* at, size_t end, uint32_t* value) {
    *value = 0;
    // Example: 0x81 0x00 gives (1<<7)|0 = 128. A fourth byte with its top bit still set fails.
    for (int i = 0; i < 4; ++i) {
        if (*at >= end) return false;
        const uint8_t c = byteAt(b, (*at)++);
        *value = (*value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
// message carries two.
int dataBytesFor(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

bool checkTrack(const std::string& b, size_t at, size_t end, std::string* why) {
    // at points past the eight-byte MTrk header, so the reported position is the chunk's own
    // start.
    const std::string where = " in the track at byte " + std::to_string(at - 8);
    uint8_t running = 0;
    bool ended = false;
    while (at < end) {
        // Once end-of-track is seen, the rest of the chunk is left unread.
        if (ended) break;  // bytes after the end-of-track event are never read
        uint32_t delta = 0;
        if (!readVarLen(b, &at, end, &delta)) {
            *why = "damaged event time" + where;
            return false;
        }
        // A time must be followed by at least one byte, either a status or a running-status data
        // byte.
        if (at >= end) {
            *why = "event cut off" + where;
            return false;
        }
        uint8_t status = byteAt(b, at);
        // A byte with its top bit set is a new status. Otherwise the byte is the first data byte
        // under running status and is not consumed here.
        if (status & 0x80) {
            ++at;
        } else if (running) {
            status = running;
        } else {
            *why = "data byte without a status" + where;
            return false;
        }
        if (status == 0xFF || status == 0xF0) {
            uint8_t metaType = 0;
            if (status == 0xFF) {
                if (at >= end) {
                    *why = "meta event cut off" + where;
                    return false;
                }
                metaType = byteAt(b, at++);
            }
            uint32_t length = 0;
            // Comparing length with end - at, rather than at + length with end, cannot overflow.
            // Example: 5 bytes left and a length of 6 fails as cut off.
            if (!readVarLen(b, &at, end, &length) || length > end - at) {
                *why = (status == 0xFF ? "meta event" : "sysex") + std::string(" cut off") + where;
                return false;
            }
            at += length;
            running = 0;  // meta and sysex events cancel running status
            if (status == 0xFF && metaType == 0x2F) ended = true;
            continue;
        }
        // 0xFF and 0xF0 are already handled, so this rejects 0xF1 to 0xFE and the 0xF7 escape.
        if (status >= 0xF0) {
            *why = "unsupported system message or sysex escape" + where;
            return false;
        }
        // Only channel messages set running status, for the data-only events that may follow.
        running = status;
        const int n = dataBytesFor(status);
        if (end - at < static_cast<size_t>(n)) {
            *why = "channel message cut off" + where;
            return false;
        }
        // Data bytes must be below 0x80. A set top bit here rejects the message before its bytes
        // are skipped.
        for (int i = 0; i < n; ++i)
            if (byteAt(b, at + i) & 0x80) {
                *why = "channel message with a bad data byte" + where;
                return false;
            }
        at += n;
    }
    if (!ended) {
        *why = "track without its end-of-track event" + where;
        return false;
    }
    return true;
}

}  // namespace

bool checkSmfBytes(const std::string& b, std::string* why) {
    // Fourteen bytes make the smallest header: "MThd", a four-byte length and the six bytes of
    // format, track count and division.
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) {
        *why = "not a Standard MIDI File (no MThd header)";
        return false;
    }
    size_t at = 0;
    int tracks = 0, format = 0, declaredTracks = 0;
    while (at < b.size()) {
        if (b.size() - at < 8) {
            *why = "truncated file (a chunk header is cut off at byte " + std::to_string(at) + ")";
            return false;
        }
        const uint32_t length = bigEndian32(b, at + 4);
        // Written this way, the test cannot overflow. A chunk claiming more than the bytes left is
        // reported with both numbers.
        if (length > b.size() - at - 8) {
            *why = "truncated file (a chunk at byte " + std::to_string(at) + " claims " +
                   std::to_string(length) + " bytes, " + std::to_string(b.size() - at - 8) +
                   " are left)";
            return false;
        }
        if (at == 0 && length < 6) {
            *why = "damaged MThd header";
            return false;
        }
        if (at == 0) {
            // Format and track count are big-endian 16-bit fields right after the header's length.
            format = (byteAt(b, 8) << 8) | byteAt(b, 9);
            declaredTracks = (byteAt(b, 10) << 8) | byteAt(b, 11);
            if (format > 2) {
                *why = "unknown file format " + std::to_string(format);
                return false;
            }
        }
        // Only MTrk chunks after the header are counted and walked. Any other chunk is skipped by
        // its length.
        if (at > 0 && b.compare(at, 4, "MTrk") == 0) {
            ++tracks;
            if (!checkTrack(b, at + 8, at + 8 + length, why)) return false;
        }
        at += 8 + length;
    }
    if (tracks == 0) {
        *why = "no MTrk track in the file";
        return false;
    }
    // Example: a format 0 file whose header and body both say two tracks still fails, since format
    // 0 must hold exactly one track.
    if (tracks != declaredTracks || (format == 0 && tracks != 1)) {
        *why = "the header announces " + std::to_string(declaredTracks) + " tracks, the file has " +
               std::to_string(tracks);
        return false;
    }
    return true;
}

}  // namespace render
