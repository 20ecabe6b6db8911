// Standard MIDI File reading and writing through libsmf, and the per-block hand-out.
#include "tools/render/midi_part.h"

#include <glib.h>
#include <smf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/render/atomic_output.h"
#include "tools/render/demo_signal.h"
#include "tools/render/smf_check.h"

namespace render {

namespace {

// libsmf reports through GLib's log; keep its words for our one-line error
// instead of letting it print its own.
std::string smfMessage;
// Set when libsmf logs a critical or error message during the current load, which then counts as
// failed even if libsmf returned a file.
bool smfComplained = false;
// Keeps only the first message; later ones are dropped.
void captureSmfLog(const gchar*, GLogLevelFlags level, const gchar* message, gpointer) {
    if (smfMessage.empty() && message) smfMessage = message;
    // libsmf reads on past damage (a truncated track) and says so only here.
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) smfComplained = true;
}

// Scoped capture: construction clears the message and the flag so that each load or save reports
// only its own log, and destruction removes the handler.
struct SmfLogCapture {
    guint handler;
    SmfLogCapture() {
        smfMessage.clear();
        smfComplained = false;
        handler = g_log_set_handler(
            "libsmf",
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL |
                                        G_LOG_FLAG_RECURSION),
            captureSmfLog, nullptr);
    }
    ~SmfLogCapture() { g_log_remove_handler("libsmf", handler); }
};

// A 64 MiB limit on what readWholeFile will hold.
constexpr size_t kMaxMidiFileBytes = 64u << 20;

// A set-tempo meta event starts with the bytes FF 51.
bool isTempoEvent(const smf_event_t* e) {
    return e->midi_buffer_length >= 2 && e->midi_buffer[0] == 0xFF && e->midi_buffer[1] == 0x51;
}

// Reads in 64 KiB chunks. Past the limit it stops with errno set to EFBIG, so the caller's
// strerror names the reason.
bool readWholeFile(const std::string& path, std::string* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes->append(buffer, n);
        if (bytes->size() > kMaxMidiFileBytes) {
            std::fclose(f);
            errno = EFBIG;
            return false;
        }
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

bool loadMidiFile(const std::string& path, double rate, double tempo,
                  std::vector<TimedMidi>* events, std::string* error) {
    struct stat st;
    // errno comes from whichever of stat or access failed, for the message.
    if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), R_OK) != 0) {
        *error = "cannot read MIDI file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = "cannot read MIDI file " + path + ": it is a folder";
        return false;
    }
    std::string bytes;
    if (!readWholeFile(path, &bytes)) {
        *error = "cannot read MIDI file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string damage;
    // The bytes are checked before libsmf parses them, and any damage reason becomes the error.
    if (!checkSmfBytes(bytes, &damage)) {
        *error = "cannot parse MIDI file " + path + ": " + damage;
        return false;
    }
    SmfLogCapture capture;
    smf_t* smf = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
    if (smf && smfComplained) {
        smf_delete(smf);
        smf = nullptr;
    }
    if (!smf) {
        *error = "cannot parse MIDI file " + path +
                 (smfMessage.empty() ? std::string(": not a Standard MIDI File")
                                     : ": " + smfMessage);
        return false;
    }
    // The first pass only looks for a tempo event; the rewind makes the second pass start again at
    // the first event.
    bool fileHasTempo = false;
    smf_event_t* e = nullptr;
    while ((e = smf_get_next_event(smf)) != nullptr)
        if (isTempoEvent(e)) fileHasTempo = true;
    smf_rewind(smf);

    // Without a tempo event, pulses are timed at --tempo: with ppqn 480 and tempo 120, pulse 960
    // is 2 beats, which is 1 s, or frame 48000 at 48000 Hz. When the file has a tempo event,
    // libsmf's time in seconds is used.
    const bool byPulses = !fileHasTempo && smf->ppqn > 0;
    events->clear();
    while ((e = smf_get_next_event(smf)) != nullptr) {
        if (e->midi_buffer_length < 1) continue;
        const uint8_t status = e->midi_buffer[0];
        // Channel messages only: meta events and system messages mean nothing to an effect here.
        if (status < 0x80 || status >= 0xF0) continue;
        const double seconds = byPulses ? e->time_pulses / static_cast<double>(smf->ppqn) *
                                              60.0 / tempo
                                        : e->time_seconds;
        TimedMidi m;
        m.frame = static_cast<int64_t>(std::llround(seconds * rate));
        m.status = status;
        // Data bytes are masked to seven bits, and a message shorter than three bytes gets zeros.
        m.data1 = e->midi_buffer_length > 1 ? (e->midi_buffer[1] & 0x7F) : 0;
        m.data2 = e->midi_buffer_length > 2 ? (e->midi_buffer[2] & 0x7F) : 0;
        events->push_back(m);
    }
    smf_delete(smf);
    // The sort is stable, so events on the same frame keep their file order, such as a note-off
    // before a note-on of the same key.
    std::stable_sort(events->begin(), events->end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
    return true;
}

// Three notes a bar at beats 0, 1.5 and 3, each a quarter beat long at velocity 100. The six notes
// repeat every two bars, so four bars give twelve notes.
std::vector<BeatNote> demoMidiPart() {
    // A 3+3+2 pattern each bar; the notes walk so a note-position program moves too.
    static const double kPattern[] = {0.0, 1.5, 3.0};
    static const uint8_t kNotes[] = {36, 84, 60, 96, 48, 72};
    std::vector<BeatNote> notes;
    int n = 0;
    for (int bar = 0; bar < kDemoBars; ++bar)
        for (double beat : kPattern) {
            notes.push_back(BeatNote{bar * 4.0 + beat, kNotes[n % 6], 100, 0.25});
            ++n;
        }
    return notes;
}

bool writeMidiFile(const std::string& path, const std::vector<BeatNote>& notes,
                   std::string* error) {
    // Every failure return leaves the temporary file uncommitted, so it is removed; only the final
    // commit puts the file in place.
    AtomicOutput out;
    if (!out.create(path, error)) return false;
    SmfLogCapture capture;
    smf_t* smf = smf_new();
    constexpr int kPpqn = 480;
    if (!smf || smf_set_ppqn(smf, kPpqn) != 0) {
        if (smf) smf_delete(smf);
        *error = "cannot write MIDI file " + path + ": out of memory";
        return false;
    }
    smf_track_t* track = smf_track_new();
    smf_add_track(smf, track);
    struct Pending {
        int pulses;
        int bytes[3];
    };
    std::vector<Pending> all;
    for (const BeatNote& n : notes) {
        // Beats become pulses at 480 a beat, so a note at beat 1.5 runs from pulse 720 to 840.
        const int on = static_cast<int>(std::lround(n.beat * kPpqn));
        const int off = static_cast<int>(std::lround((n.beat + n.length) * kPpqn));
        all.push_back(Pending{on, {0x90, n.note, n.velocity}});
        all.push_back(Pending{off, {0x80, n.note, 0}});
    }
    // Notes can overlap, so on and off events are merged into one ascending pulse order. Ties keep
    // the order in which the notes were given.
    std::stable_sort(all.begin(), all.end(),
                     [](const Pending& a, const Pending& b) { return a.pulses < b.pulses; });
    for (const Pending& p : all)
        smf_track_add_event_pulses(
            track, smf_event_new_from_bytes(p.bytes[0], p.bytes[1], p.bytes[2]), p.pulses);
    // Saved to the temporary path, so the final name never holds a partial file.
    const int saved = smf_save(smf, out.tempPath().c_str());
    smf_delete(smf);
    if (saved != 0) {
        *error = "cannot write MIDI file " + path +
                 (smfMessage.empty() ? std::string() : ": " + smfMessage);
        return false;
    }
    return out.commit(error);
}

// Hands out events with frames in [start, start+frames), as offsets from start: with start 1024
// and 512 frames, an event at 1300 goes out at 276. The cursor only advances, so blocks must be
// requested in order, and each event goes out once. Events past capacity are consumed and counted
// as dropped.
int MidiCursor::take(int64_t start, int frames, std::vector<vsthost::MidiMessage>* out,
                     size_t capacity) {
    out->clear();
    int dropped = 0;
    const int64_t end = start + frames;
    while (next_ < events_->size() && (*events_)[next_].frame < end) {
        const TimedMidi& m = (*events_)[next_++];
        if (m.frame < start) continue;  // only before the first block: never delivered late
        if (out->size() >= capacity) {
            ++dropped;
            continue;
        }
        out->push_back(vsthost::MidiMessage{static_cast<int32_t>(m.frame - start), m.status,
                                            m.data1, m.data2});
    }
    return dropped;
}

}  // namespace render

