// The host side of VST 2.4: loading, answering requests, driving the effect.
#include "tools/vsthost/vst_host.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vsthost {

namespace {

using EntryProc = AEffect* (*)(audioMasterCallback);

// Requests arrive before the host can store itself in the record (the
// version check, calls made from the plug-in's constructor).
thread_local Plugin* loadingPlugin = nullptr;

// The cast to unsigned prints negative values as their two's-complement bits, e.g. -1 gives
// "0xFFFFFFFF"; "0x", eight digits and the zero fit in the 16 bytes.
std::string hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v));
    return text;
}

}  // namespace

// Steps run in a fixed order: stat, dlopen, entry lookup, Plugin construction, entry call, magic
// check, then the back pointer in resvd1.
std::unique_ptr<Plugin> Plugin::load(const std::string& path, std::string* error,
                                     const HostConfig& config) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<Plugin>();
    };
    struct stat st;
    // Checking with stat first gives a missing file a strerror reason instead of the loader's
    // text.
    if (::stat(path.c_str(), &st) != 0)
        return fail("cannot load plug-in " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("cannot load plug-in " + path + ": not a file");

    // RTLD_NOW resolves every symbol now, so a missing symbol fails here rather than on a later
    // call; RTLD_LOCAL keeps the plug-in's symbols from resolving other libraries.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        return fail("not a loadable library: " + (why ? std::string(why) : path));
    }
    auto entry = reinterpret_cast<EntryProc>(::dlsym(library, "VSTPluginMain"));
    // Falls back to the older "main" export when VSTPluginMain is absent.
    if (!entry) entry = reinterpret_cast<EntryProc>(::dlsym(library, "main"));
    if (!entry) {
        ::dlclose(library);
        return fail("no VST 2.4 entry point (VSTPluginMain or main) in " + path);
    }

    // Plain new because the constructor is private and make_unique cannot reach it.
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->library_ = library;
    plugin->config_ = config;
    // Reserving up to the cap means answer never reallocates the vector, since it stops pushing at
    // kMaxRecordedRequests.
    plugin->requests_.reserve(kMaxRecordedRequests);
    plugin->eventStorage_.resize(kMaxEvents);
    // Room for the VstEvents header plus kMaxEvents pointers, so processEvents never allocates.
    plugin->eventsBlock_.resize(sizeof(VstEvents) + kMaxEvents * sizeof(VstEvent*));

    // Requests made during the entry call find this Plugin through the thread-local, because
    // resvd1 is not set yet; requests from other threads during it get the bare answers in
    // callback.
    loadingPlugin = plugin.get();
    AEffect* effect = entry(&Plugin::callback);
    loadingPlugin = nullptr;
    // On this and the magic failure the Plugin is destroyed on return; with effect_ null its
    // destructor sends no effClose but still closes the library.
    if (!effect) return fail("the plug-in's entry point returned no effect: " + path);
    if (effect->magic != kEffectMagic) {
        // Not an effect we can talk to: leave it alone rather than guess.
        plugin->effect_ = nullptr;
        return fail("wrong magic " + hex(effect->magic) + " (not a VST 2.4 effect): " + path);
    }
    // callback reads this back to find the Plugin for every later request.
    effect->resvd1 = reinterpret_cast<intptr_t>(plugin.get());
    plugin->effect_ = effect;
    return plugin;
}

// effClose is sent before dlclose so the plug-in's code is still mapped while it shuts down.
Plugin::~Plugin() {
    close();
    if (library_) ::dlclose(library_);
}

void Plugin::close() {
    if (!effect_) return;
    AEffect* effect = effect_;
    // Clearing effect_ first makes a second close, and any dispatch made during effClose, return
    // at once.
    effect_ = nullptr;
    // Requests during effClose that carry a null effect or a cleared resvd1 still reach this
    // Plugin.
    loadingPlugin = this;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    loadingPlugin = nullptr;
}

// Routes a request to its Plugin through resvd1, else the thread-local; with neither it answers
// 2400 to the version request and 0 to anything else.
intptr_t Plugin::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt) {
    Plugin* self = nullptr;
    if (effect && effect->resvd1) self = reinterpret_cast<Plugin*>(effect->resvd1);
    else self = loadingPlugin;
    if (!self) return opcode == audioMasterVersion ? 2400 : 0;
    return self->answer(opcode, index, value, ptr, opt);
}

intptr_t Plugin::answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Only opcodes 0 to 63 are counted; others are still recorded. Relaxed order is enough because
    // a count is read on its own.
    if (opcode >= 0 && opcode < 64) counts_[opcode].fetch_add(1, std::memory_order_relaxed);
    if (config_.recordRequests) {
        std::lock_guard<std::mutex> lock(requestsMutex_);
        // Past 65536 entries requests are dropped from the record but still counted.
        if (requests_.size() < kMaxRecordedRequests)
            requests_.push_back(HostRequest{opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion: return config_.versionAnswer;
        case audioMasterGetTime:
            if (!config_.timeInfoAvailable) return 0;
            // The plug-in gets a pointer to this member copy, which lives as long as the Plugin
            // and is overwritten by the next time request.
            timeInfoAnswer_ = config_.timeInfo;
            return reinterpret_cast<intptr_t>(&timeInfoAnswer_);
        case audioMasterPinConnected: {
            // Hosts answer 0 for "connected".
            const bool* pins = value ? config_.outputConnected : config_.inputConnected;
            const bool connected = index >= 0 && index < 2 && pins[index];
            return connected ? 0 : 1;
        }
        // The rate is truncated: 22050.5 answers 22050.
        case audioMasterGetSampleRate: return static_cast<intptr_t>(config_.sampleRate);
        case audioMasterGetBlockSize: return config_.blockSize;
        case audioMasterGetVendorString:
            // snprintf cuts the text at the VST limit and always terminates it.
            if (ptr) std::snprintf(static_cast<char*>(ptr), kVstMaxVendorStrLen, "Orbisto");
            return ptr ? 1 : 0;
        case audioMasterGetProductString:
            if (ptr) std::snprintf(static_cast<char*>(ptr), kVstMaxProductStrLen, "orbisto-host");
            return ptr ? 1 : 0;
        case audioMasterGetVendorVersion: return 1;
        case audioMasterCanDo: {
            const char* text = static_cast<const char*>(ptr);
            if (!text) return 0;
            // Exact, case-sensitive match; any other capability answers 0.
            for (const char* yes : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                    "sizeWindow", "supplyIdle"})
                if (std::strcmp(text, yes) == 0) return 1;
            return 0;
        }
        case audioMasterGetCurrentProcessLevel: return 0;
        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
        case audioMasterWantMidi:
        case audioMasterIdle:
        case audioMasterSizeWindow:
        // These are acknowledged with 1 and otherwise only counted and recorded.
        case audioMasterUpdateDisplay: return 1;
        default: return 0;
    }
    (void)opt;
}

// effClose goes through close so effect_ is cleared; once closed, every dispatch answers 0.
intptr_t Plugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (!effect_) return 0;
    if (opcode == effClose) {
        close();
        return 1;
    }
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// The config is updated first so requests the plug-in makes during the calls below already see the
// new rate and block size.
void Plugin::start(double sampleRate, int32_t blockSize) {
    config_.sampleRate = sampleRate;
    config_.blockSize = blockSize;
    config_.timeInfo.sampleRate = sampleRate;
    dispatch(effOpen);
    // The sample rate travels in the float argument, not in value.
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
}

void Plugin::setParameter(int32_t index, float value) {
    if (effect_) effect_->setParameter(effect_, index, value);
}

float Plugin::getParameter(int32_t index) {
    return effect_ ? effect_->getParameter(effect_, index) : 0.0f;
}

void Plugin::processReplacing(float** inputs, float** outputs, int32_t frames) {
    if (effect_) effect_->processReplacing(effect_, inputs, outputs, frames);
}

intptr_t Plugin::processEvents(const MidiMessage* messages, int32_t count) {
    if (!effect_) return 0;
    // Messages past 1024 are dropped and numEvents reports the clamped count.
    if (count > kMaxEvents) count = kMaxEvents;
    auto* events = reinterpret_cast<VstEvents*>(eventsBlock_.data());
    // The list runs on past the two entries the record declares.
    VstEvent** list = events->events;
    events->numEvents = count;
    events->reserved = 0;
    for (int32_t i = 0; i < count; ++i) {
        VstMidiEvent& e = eventStorage_[static_cast<size_t>(i)];
        // Zeroing clears the fields not set below, so nothing from an earlier call carries over.
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = messages[i].deltaFrames;
        e.midiData[0] = static_cast<char>(messages[i].status);
        e.midiData[1] = static_cast<char>(messages[i].data1);
        e.midiData[2] = static_cast<char>(messages[i].data2);
        // The pointers lead into eventStorage_, which the next processEvents call overwrites.
        list[i] = reinterpret_cast<VstEvent*>(&e);
    }
    return dispatch(effProcessEvents, 0, 0, events);
}

std::string Plugin::readText(int32_t opcode, int32_t index, intptr_t value, size_t size) {
    // Generous buffer: a plug-in that overruns the VST limit is caught by the
    // length check in tests rather than by corrupting the host.
    std::vector<char> buffer(size + 256, '\0');
    // The dispatcher's answer is ignored; after close the buffer stays zeroed and the result is
    // "".
    dispatch(opcode, index, value, buffer.data());
    // Forcing the last byte to zero keeps the read in bounds even if the plug-in wrote no
    // terminator.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

// Each getter passes its VST limit; readText adds 256 bytes beyond it.
std::string Plugin::effectName() { return readText(effGetEffectName, 0, 0, kVstMaxEffectNameLen); }
std::string Plugin::vendorString() {
    return readText(effGetVendorString, 0, 0, kVstMaxVendorStrLen);
}
std::string Plugin::productString() {
    return readText(effGetProductString, 0, 0, kVstMaxProductStrLen);
}
std::string Plugin::paramName(int32_t index) {
    return readText(effGetParamName, index, 0, kVstMaxParamStrLen);
}
std::string Plugin::paramLabel(int32_t index) {
    return readText(effGetParamLabel, index, 0, kVstMaxParamStrLen);
}
std::string Plugin::paramDisplay(int32_t index) {
    return readText(effGetParamDisplay, index, 0, kVstMaxParamStrLen);
}
std::string Plugin::programName() { return readText(effGetProgramName, 0, 0, kVstMaxProgNameLen); }
std::string Plugin::programNameIndexed(int32_t program) {
    return readText(effGetProgramNameIndexed, program, 0, kVstMaxProgNameLen);
}

int32_t Plugin::canDo(const char* capability) {
    std::string text(capability ? capability : "");
    // Copied because the dispatcher takes a non-const pointer; a null capability is sent as an
    // empty string.
    return static_cast<int32_t>(dispatch(effCanDo, 0, 0, &text[0]));
}

std::vector<HostRequest> Plugin::requests() const {
    std::lock_guard<std::mutex> lock(requestsMutex_);
    // Answers a copy taken under the lock, so the caller can read it while the plug-in keeps
    // adding requests.
    return requests_;
}

void Plugin::clearRequests() {
    std::lock_guard<std::mutex> lock(requestsMutex_);
    requests_.clear();
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
}

int64_t Plugin::requestCount(int32_t opcode) const {
    // Opcodes outside 0 to 63 are never counted, so they answer 0.
    if (opcode < 0 || opcode >= 64) return 0;
    return counts_[opcode].load(std::memory_order_relaxed);
}

}  // namespace vsthost
