// kr_paramManager: registration, values, conversions, sync, stepping and snapshots.
#include "params/kr_param_manager.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "params/c_locale_text.h"

// Both static_asserts stop the build on a platform where these atomics would need a lock. Slot's
// normalized, value and sync fields are atomics of these types and are read and written from both
// threads.
static_assert(std::atomic<float>::is_always_lock_free, "parameter values must be lock-free");
static_assert(std::atomic<int32_t>::is_always_lock_free, "sync flags must be lock-free");

namespace {

// A NaN v fails both tests and comes back unchanged.
float limit(float v, float lo, float hi) {
    if (v > hi) return hi;
    if (v < lo) return lo;
    return v;
}

// A normalized result: 0..1, and 0 for NaN (a zero-width range gives 0/0).
float limitNormalized(float n) {
    if (n > 1.0f) return 1.0f;
    if (!(n >= 0.0f)) return 0.0f;
    return n;
}

// A synced note-value index from a float expression, limited to 0..18.
float noteIndex(double x) {
    // The index is floored, so x = 5.7 gives note 5, and values below 0 or NaN give 0.
    const double i = std::floor(x);
    if (!(i >= 0.0)) return 0.0f;
    if (i >= kr_paramManager::kNumNoteValues - 1) return kr_paramManager::kNumNoteValues - 1;
    return static_cast<float>(i);
}

// A built curve, shared by every parameter manager in the process: the same
// range always gives the same table, and building one costs a thousand pow()
// calls per parameter per instance. Freed with its last user.
std::shared_ptr<const krsp_lookup_table> sharedCurve(int32_t mode, float a, float b) {
    using Key = std::tuple<int32_t, float, float>;
    static std::mutex mutex;
    static std::map<Key, std::weak_ptr<const krsp_lookup_table>> curves;
    std::lock_guard<std::mutex> lock(mutex);
    std::weak_ptr<const krsp_lookup_table>& entry = curves[Key(mode, a, b)];
    if (auto curve = entry.lock()) return curve;
    auto built = std::make_shared<krsp_lookup_table>(kr_paramManager::kCurvePoints);
    built->build(mode, a, b);
    entry = built;
    return built;
}

}  // namespace

// Position of v on a logarithmic range: ln(v / min) / ln(max / min).
float kr_paramManager::logPosition(const Slot& s, float v) {
    // The ratio v / min is taken in float and the logarithms in double. On a 20..20000 range, v =
    // 632.5 gives ln(31.6) / ln(1000), about 0.5.
    return static_cast<float>(std::log(static_cast<double>(v / s.min)) /
                              std::log(static_cast<double>(s.max / s.min)));
}

// Building the classic locale here means later text calls do not create it on a real-time thread.
kr_paramManager::kr_paramManager() { c_locale_text::prepare(); }

kr_paramManager::~kr_paramManager() = default;

// Indices skipped by addParameter's resize hold null pointers, so holes read as unregistered too.
const kr_paramManager::Slot* kr_paramManager::slot(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
}

kr_paramManager::Slot* kr_paramManager::slot(int32_t index) {
    // Forwards to the const overload, so both overloads share one bounds check.
    return const_cast<Slot*>(static_cast<const kr_paramManager*>(this)->slot(index));
}

float kr_paramManager::curveLookup(int32_t index, float x) const {
    const Slot* s = slot(index);
    // Types registered without a curve read 0 here, not their linear value.
    return s && s->curve ? s->curve->lookup(x) : 0.0f;
}

void kr_paramManager::addParameter(int32_t index, const char* name, const char* shortName,
                                   const char* label, float min, float max, float defaultValue,
                                   int32_t type) {
    if (index < 0 || type < 0 || type >= kNumParamTypes) return;
    // Growing to index + 1 leaves any lower unregistered indices as null slots, which slot() and
    // getNumParameters skip.
    if (static_cast<size_t>(index) >= slots_.size()) slots_.resize(static_cast<size_t>(index) + 1);
    auto& owned = slots_[static_cast<size_t>(index)];
    // Registering an existing index again reuses its Slot, so the atomics keep their address while
    // the range, names, type and curve are overwritten.
    if (!owned) owned = std::make_unique<Slot>();
    Slot& s = *owned;
    s.name = name ? name : "";
    s.shortName = shortName ? shortName : "";
    s.label = label ? label : "";
    s.min = min;
    s.max = max;
    s.defaultValue = defaultValue;
    s.type = type;
    // Each registration resets randomizable to true, undoing an earlier setRandomizable(false).
    s.randomizable.store(true, std::memory_order_relaxed);
    s.curve.reset();
    // The exponential curve runs from min at x = 0 to max at x = 1. Curves with the same mode and
    // range are shared with other instances.
    if (type == kParamLogarithmic || type == kParamHzOrNote || type == kParamHzOrNoteNorm)
        s.curve = sharedCurve(krsp_lookup_table::kExponential, min, max);
    else if (type == kParamDecibelCurve)
        s.curve = sharedCurve(krsp_lookup_table::kDecibelRange, min, max);
    // Sync is cleared before setValue, so the default is read in the free unit (ms or Hz) rather
    // than as a note index.
    if (isSyncCapable(type)) setSync(index, false);
    // This runs last because valueToNormalized reads the type, range, curve and sync state set
    // above.
    setValue(index, defaultValue);
}

float kr_paramManager::getNormalized(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->normalized.load(std::memory_order_relaxed) : 0.0f;
}

void kr_paramManager::setNormalized(int32_t index, float normalized) {
    Slot* s = slot(index);
    if (!s) return;
    s->normalized.store(normalized, std::memory_order_relaxed);
    // The value is derived from the normalized number, not the other way round. An integer 0..10
    // set to 0.34 stores value 3 but keeps normalized 0.34.
    s->value.store(normalizedToValue(index, normalized), std::memory_order_relaxed);
}

float kr_paramManager::getValue(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->value.load(std::memory_order_relaxed) : 0.0f;
}

void kr_paramManager::setValue(int32_t index, float value) {
    Slot* s = slot(index);
    if (!s) return;
    // The value is stored as given, neither rounded nor limited, while its normalized form is
    // limited to 0..1. On a linear 0..100, 150 stores value 150 and normalized 1.
    s->value.store(value, std::memory_order_relaxed);
    s->normalized.store(valueToNormalized(index, value), std::memory_order_relaxed);
}

void kr_paramManager::incrementValue(int32_t index) {
    const Slot* s = slot(index);
    if (!s) return;
    const float v = getValue(index);
    float next;
    switch (s->type) {
        // A switch toggles between 0 and 1 whichever way it is stepped.
        case kParamSwitch: next = v == 0.0f ? 1.0f : 0.0f; break;
        case kParamInteger:
        case kParamNoteValue:
        case kParamMidiNote:
            next = v + 1.0f;
            // Stepped types wrap: an integer 0..3 at 3 goes to 0. Other types stop at max, so 9.5
            // on 0..10 becomes 10.
            if (next > s->max) next = s->min;
            break;
        default:
            next = v + 1.0f;
            if (next > s->max) next = s->max;
            break;
    }
    setValue(index, next);
}

void kr_paramManager::decrementValue(int32_t index) {
    const Slot* s = slot(index);
    if (!s) return;
    const float v = getValue(index);
    float next;
    switch (s->type) {
        case kParamSwitch: next = v == 0.0f ? 1.0f : 0.0f; break;
        case kParamInteger:
        case kParamNoteValue:
            next = v - 1.0f;
            // Integers and note values wrap to max. A MIDI note falls through to the default
            // branch and stops at min.
            if (next < s->min) next = s->max;
            break;
        default:
            next = v - 1.0f;
            if (next < s->min) next = s->min;
            break;
    }
    setValue(index, next);
}

void kr_paramManager::setSyncFlag(int32_t index, int32_t flag) {
    // The flag is stored raw, with no type check and no value conversion. isSynced still ignores
    // it for types outside 8..11.
    if (Slot* s = slot(index)) s->sync.store(flag, std::memory_order_relaxed);
}

void kr_paramManager::setSync(int32_t index, bool on) {
    Slot* s = slot(index);
    // Non-sync types are left untouched.
    if (!s || !isSyncCapable(s->type)) return;
    s->sync.store(on ? 1 : 0, std::memory_order_relaxed);
    // Keep what the host sees; the real value moves to the new mode's unit.
    setNormalized(index, getNormalized(index));
}

void kr_paramManager::setRandomizable(int32_t index, bool on) {
    if (Slot* s = slot(index)) s->randomizable.store(on, std::memory_order_relaxed);
}

bool kr_paramManager::isRandomizable(int32_t index) const {
    const Slot* s = slot(index);
    return s && s->randomizable.load(std::memory_order_relaxed);
}

void kr_paramManager::randomize(int32_t index) {
    const Slot* s = slot(index);
    // A parameter marked non-randomizable keeps its value.
    if (!s || !isRandomizable(index)) return;
    // The mask gives 0..32767, whatever RAND_MAX is above that.
    const int drawn = std::rand() & 0x7fff;
    const bool binary = s->type == kParamSwitch ||
                        ((s->type == kParamInteger || s->type == kParamMidiNote) && s->min == 0.0f &&
                         s->max == 1.0f);
    // Two-state types take the low bit, 0 or 1. All others take drawn / 32767, so 16384 gives
    // about 0.50002, and both ends 0 and 1 can be reached.
    setNormalized(index, binary ? static_cast<float>(drawn & 1) : static_cast<float>(drawn) / 32767.0f);
}

float kr_paramManager::getEngineValue(int32_t index) const {
    const Slot* s = slot(index);
    if (!s) return 0.0f;
    // The decibel curve is read at the normalized position, so normalized 0 reads point 0, which
    // is 0 (silence).
    if (s->type == kParamDecibelCurve) return curveLookup(index, getNormalized(index));
    return valueToEngine(index, getValue(index));
}

float kr_paramManager::getEngineValueOffset(int32_t index, float delta) const {
    // The offset is applied in normalized space and limited, so 0.9 + 0.2 reads position 1.
    // Nothing is stored.
    const float n = limit(getNormalized(index) + delta, 0.0f, 1.0f);
    return valueToEngine(index, normalizedToValue(index, n));
}

float kr_paramManager::getDefault(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->defaultValue : 0.0f;
}

float kr_paramManager::getMin(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->min : 0.0f;
}

float kr_paramManager::getMax(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->max : 0.0f;
}

int32_t kr_paramManager::getSyncFlag(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->sync.load(std::memory_order_relaxed) : 0;
}

bool kr_paramManager::isSynced(int32_t index) const {
    const Slot* s = slot(index);
    // Both a sync-capable type and a nonzero flag are needed.
    return s && isSyncCapable(s->type) && s->sync.load(std::memory_order_relaxed) != 0;
}

int32_t kr_paramManager::getType(int32_t index) const {
    const Slot* s = slot(index);
    // An unregistered index reports the linear type.
    return s ? s->type : kParamLinear;
}

std::string kr_paramManager::getName(int32_t index) const {
    const Slot* s = slot(index);
    return s ? s->name : std::string();
}

float kr_paramManager::valueToNormalized(int32_t index, float v) const {
    const Slot* s = slot(index);
    if (!s) return 0.0f;
    const bool synced = isSynced(index);
    float n;
    switch (s->type) {
        case kParamSwitch:
        case kParamMsecOrNoteNorm:
        // For these types the stored value already is the normalized position.
        case kParamHzOrNoteNorm: n = v; break;
        case kParamLogarithmic: n = logPosition(*s, v); break;
        case kParamNoteValue: n = v / kNumNoteValues; break;
        case kParamMsecOrNote: n = synced ? v / kNumNoteValues : (v - s->min) / (s->max - s->min); break;
        // Synced hertz runs inverted: index 0 sits at normalized 1 and the last index near 0.
        case kParamHzOrNote: n = synced ? 1.0f - v / kNumNoteValues : logPosition(*s, v); break;
        // This branch also covers integers and MIDI notes. A zero-width range gives 0/0, which
        // limitNormalized turns into 0.
        default: n = (v - s->min) / (s->max - s->min); break;
    }
    return limitNormalized(n);
}

float kr_paramManager::normalizedToValue(int32_t index, float n) const {
    const Slot* s = slot(index);
    if (!s) return 0.0f;
    const float linear = s->min + (s->max - s->min) * n;
    const bool synced = isSynced(index);
    switch (s->type) {
        // The 0.5 threshold matches formatValue's On/Off split.
        case kParamSwitch: return n > 0.5f ? 1.0f : 0.0f;
        case kParamLogarithmic: return curveLookup(index, n);
        case kParamInteger:
        // Rounds half up: 0..10 at 0.34 is 3.4, giving 3, and at 0.35 is 3.5, giving 4.
        case kParamMidiNote: return static_cast<float>(std::floor(static_cast<double>(linear) + 0.5));
        // The 0.99 keeps n = 1 inside the 0..18 table: floor(18.81) is 18, where n *
        // kNumNoteValues would give the index one past the end.
        case kParamNoteValue: return static_cast<float>(std::floor(n * 0.99 * kNumNoteValues));
        case kParamMsecOrNote: return synced ? noteIndex(n * kNumNoteValues) : linear;
        // n = 1 gives index 0. n = 0 would give kNumNoteValues, which noteIndex limits to the last
        // index.
        case kParamHzOrNote: return synced ? noteIndex((1.0f - n) * kNumNoteValues) : curveLookup(index, n);
        case kParamMsecOrNoteNorm:
        case kParamHzOrNoteNorm: return n;
        default: return linear;
    }
}

float kr_paramManager::valueToEngine(int32_t index, float v) const {
    const Slot* s = slot(index);
    if (!s) return 0.0f;
    const bool synced = isSynced(index);
    switch (s->type) {
        // The curve is indexed by the value's linear position in min..max, not by the stored
        // normalized value.
        case kParamDecibelCurve: return curveLookup(index, (v - s->min) / (s->max - s->min));
        case kParamNoteValue: return note_values::beatsAt(v);
        case kParamMsecOrNote: return synced ? note_values::beatsAt(v) : v;
        // The engine gets the reciprocal of the note's beat length, a rate per beat, when synced.
        case kParamHzOrNote: return synced ? 1.0f / note_values::beatsAt(v) : v;
        case kParamMsecOrNoteNorm:
            return synced ? note_values::beatsAt(noteIndex(v * kNumNoteValues))
                          : s->min + (s->max - s->min) * v;
        case kParamHzOrNoteNorm:
            return synced ? 1.0f / note_values::beatsAt(noteIndex((1.0f - v) * kNumNoteValues))
                          : curveLookup(index, v);
        // Limited first, then scaled: 150 on 0..100 reaches the engine as 1.0.
        case kParamPercent: return limit(v, s->min, s->max) * 0.01f;
        default: return limit(v, s->min, s->max);
    }
}

// Counts registered slots, not the vector size. With only index 5 registered, this returns 1.
int32_t kr_paramManager::getNumParameters() const {
    int32_t count = 0;
    for (const auto& s : slots_)
        if (s) ++count;
    return count;
}

float kr_paramManager::getHostValue(int32_t index) const {
    // With the base isRealValued, this always returns the normalized value. An override can switch
    // chosen indices to real units.
    return isRealValued(index) ? getValue(index) : getNormalized(index);
}

bool kr_paramManager::isRealValued(int32_t) const { return false; }

int32_t kr_paramManager::addSnapshot(const std::set<int32_t>& indices) {
    std::vector<std::pair<int32_t, float>> snapshot;
    snapshot.reserve(indices.size());
    // The set is walked in ascending index order. Unregistered indices record 0.
    for (int32_t index : indices) snapshot.emplace_back(index, getNormalized(index));
    snapshots_.push_back(std::move(snapshot));
    // The number returned is the snapshot's position in the vector. No method here removes
    // snapshots, so numbers stay valid.
    return static_cast<int32_t>(snapshots_.size() - 1);
}

void kr_paramManager::storeSnapshot(int32_t number) {
    if (number < 0 || static_cast<size_t>(number) >= snapshots_.size()) return;
    // Re-reads current values for the same index set fixed by addSnapshot.
    for (auto& entry : snapshots_[static_cast<size_t>(number)]) entry.second = getNormalized(entry.first);
}

void kr_paramManager::recallSnapshot(int32_t number) {
    if (number < 0 || static_cast<size_t>(number) >= snapshots_.size()) return;
    // Writes go through setNormalized, so recalled values are converted in the current sync mode.
    for (const auto& entry : snapshots_[static_cast<size_t>(number)]) setNormalized(entry.first, entry.second);
}
