// Orbisto: MIDI events, MIDI learn and the learned controllers' file.
#include "engine/assignments_writer.h"
#include "engine/orbisto.h"
#include "engine/trigger_names.h"
#include "params/assignments_file.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr float kMidiScale = 0.007874016f;  // 1/127: a data byte to 0..1

constexpr int kStatusNoteOn = 0x90;
constexpr int kStatusControlChange = 0xB0;
// Hosts send these on transport stops; they must not move anything.
constexpr int kAllNotesOff = 123;
constexpr int kPolyModeOn = 126;
constexpr int kPanController = 10;

// The event thread's hold on the learn map for one event list.
class MapClaim {
public:
    explicit MapClaim(MidiLearn& learn) : learn_(learn) { learn_.claimMap(); }
    ~MapClaim() { learn_.releaseMap(); }
    MapClaim(const MapClaim&) = delete;
    MapClaim& operator=(const MapClaim&) = delete;

private:
    MidiLearn& learn_;
};

}  // namespace

// What the learn logic asks of the effect.
class Orbisto::LearnLink final : public MidiLearnTarget {
public:
    explicit LearnLink(Orbisto& effect) : effect_(effect) {}
    // Learned controllers take the one road of every change; the host is not told.
    void setParameterFromController(int32_t index, float normalized) override {
        effect_.setParameter(index, normalized);
    }
    void highlight(int32_t index, bool on) override { effect_.editorHighlight(index, on); }
    void saveAssignments(const MidiAssignmentMap& copy) override {
        if (AssignmentsWriter* writer = effect_.assignmentsWriter.load(std::memory_order_acquire))
            writer->publish(copy);
    }

private:
    Orbisto& effect_;
};

void Orbisto::loadMidiAssignments() {
    // What another instance learned a moment ago must be on disk before we read.
    AssignmentsWriter::flushAll();
    const AssignmentsLocation location = locateAssignmentsFile();
    MidiAssignmentMap& map = midiLearn.assignments();
    readAssignmentsFile(location.readFile, [&map](const MidiAssignment& entry) {
        map.insert(entry.controller, entry.parameter);
    });
    assignmentsPath = location.userFile;
}

void Orbisto::applyPendingMidiForgets() {
    LearnLink link(*this);
    midiLearn.applyPendingForgets(link);
}

void Orbisto::tryApplyPendingMidiForgets() {
    LearnLink link(*this);
    midiLearn.tryApplyPendingForgets(link);
}

void Orbisto::finishMidiAssignments() {
    // The host no longer processes: a forget still waiting is carried out here,
    // and the writer puts the last change on disk before it goes.
    applyPendingMidiForgets();
    delete assignmentsWriter.exchange(nullptr, std::memory_order_acq_rel);
}

int32_t Orbisto::processEvents(VstEvents* events) {
    eventThread.store(std::this_thread::get_id(), relaxed);
    MapClaim claim(midiLearn);
    applyPendingMidiForgets();
    if (!events) return 1;
    // The host's list runs on past the two entries the record declares: index
    // it through a pointer, not through the declared array.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // Any channel. Data bytes are 7-bit; a stray top bit is dropped.
        const int status = static_cast<unsigned char>(midi->midiData[0]) & 0xF0;
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;

        if (status == kStatusControlChange) {
            if (data1 == kAllNotesOff || data1 == kPolyModeOn) continue;
            handleControlChange(data1, data2, midi->deltaFrames);
            if (trigSource.load(relaxed) == kSourcePanCc && data1 == kPanController)
                targetPan.store(static_cast<float>(data2) * kMidiScale, relaxed);
        } else if (status == kStatusNoteOn && data2 != 0) {
            const int32_t source = trigSource.load(relaxed);
            if (source == kSourceNoteTrig) trigPending.store(true, relaxed);
            else if (source == kSourceNotePos)
                targetPan.store(static_cast<float>(data1) * kMidiScale, relaxed);
        }
        // Note-offs, velocity-0 note-ons and every other message change nothing.
    }
    return 1;
}

void Orbisto::handleControlChange(int32_t controller, int32_t value, int32_t deltaFrames) {
    (void)deltaFrames;  // changes take effect at the next sample processed
    LearnLink link(*this);
    midiLearn.handleControlChange(controller, value, link);
}

void Orbisto::prepareMidiLearn() {
    if (assignmentsPath.empty() || assignmentsWriter.load(std::memory_order_acquire)) return;
    // Learns may start on two threads at once (the editor's, a host's worker):
    // one writer is kept, the other never published to.
    auto* writer = new AssignmentsWriter(assignmentsPath);
    AssignmentsWriter* none = nullptr;
    if (!assignmentsWriter.compare_exchange_strong(none, writer, std::memory_order_acq_rel))
        delete writer;
}

void Orbisto::startMidiLearn(int32_t index) {
    // Every save follows a learn or a forget, and both start here: the writer
    // exists before the event thread can need it.
    prepareMidiLearn();
    LearnLink link(*this);
    midiLearn.startMidiLearn(index, link);
}
