// Every text getter with exactly the buffer size hosts give, right before an
// unmapped page: writing past it ends the check at once. The VST 2.4 limits
// (8 characters for parameter texts, 24 for program names, 32 for the effect
// name, 64 for vendor and product, each with a terminating zero after them)
// are smaller than what Linux hosts allocate (64 bytes at the least for the
// short texts); a plug-in that goes past the limits but stays within what
// hosts give passes, with a note saying so.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "tools/validate/rig.h"

namespace validate {

namespace {

class GuardedBuffer {
public:
    GuardedBuffer() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* area = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            area_ = static_cast<char*>(area);
            mprotect(area_ + page_, page_, PROT_NONE);
        }
    }
    ~GuardedBuffer() {
        if (area_) munmap(area_, 2 * page_);
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // A zeroed buffer of `size` bytes that ends where the unmapped page starts.
    char* get(size_t size) {
        std::memset(area_, 0, page_);
        return area_ + page_ - size;
    }
    bool ok() const { return area_ != nullptr; }

private:
    size_t page_ = 0;
    char* area_ = nullptr;
};

struct Getter {
    int32_t opcode;
    const char* name;
    int32_t limit;  // characters, by the VST 2.4 limits
};

// The smallest buffer hosts give for a text of this limit.
int32_t hostBuffer(int32_t limit) { return limit < 64 ? 64 : limit + 1; }

Outcome exactBuffers(const Context& context) {
    Outcome failure;
    auto rig = loadRig(context, &failure);
    if (!rig) return failure;
    GuardedBuffer guard;
    if (!guard.ok()) return fail("cannot map a guarded buffer");
    rig->start();
    std::string note;
    int32_t worst = 0;
    // Terminated within the host's buffer, or the host reads on past it.
    auto ask = [&](const Getter& g, const std::string& what, int32_t index) {
        const int32_t size = hostBuffer(g.limit);
        step(what + " into " + std::to_string(size) + " bytes");
        char* text = guard.get(static_cast<size_t>(size));
        rig->dispatch(g.opcode, index, 0, text);
        const size_t length = strnlen(text, static_cast<size_t>(size));
        if (length == static_cast<size_t>(size))
            return fail(what + " fills its " + std::to_string(size) + "-byte buffer without a terminating zero");
        const int32_t over = static_cast<int32_t>(length) - g.limit;
        if (over > worst) {
            worst = over;
            note = "note: " + what + " writes " + std::to_string(length) + " characters, past the VST 2.4 limit of " +
                   std::to_string(g.limit);
        }
        return pass();
    };
    const Getter global[] = {{effGetEffectName, "effGetEffectName", kVstMaxEffectNameLen},
                             {effGetVendorString, "effGetVendorString", kVstMaxVendorStrLen},
                             {effGetProductString, "effGetProductString", kVstMaxProductStrLen},
                             {effGetProgramName, "effGetProgramName", kVstMaxProgNameLen}};
    for (const Getter& g : global) {
        Outcome o = ask(g, g.name, 0);
        if (!passed(o)) return o;
    }
    const Getter perParameter[] = {{effGetParamName, "effGetParamName", kVstMaxParamStrLen},
                                   {effGetParamLabel, "effGetParamLabel", kVstMaxParamStrLen},
                                   {effGetParamDisplay, "effGetParamDisplay", kVstMaxParamStrLen}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t p = 0; p < rig->effect()->numParams; ++p) {
        const float original = rig->plugin().getParameter(p);
        for (float v : {0.0f, 1.0f, 0.37f, -1.0f, 2.0f, 1e30f, nan}) {
            rig->plugin().setParameter(p, v);
            for (const Getter& g : perParameter) {
                Outcome o = ask(g, std::string(g.name) + "(" + std::to_string(p) + ") after " + describe(v), p);
                if (!passed(o)) return o;
            }
        }
        rig->plugin().setParameter(p, original);
    }
    const Getter indexed{effGetProgramNameIndexed, "effGetProgramNameIndexed", kVstMaxProgNameLen};
    for (int32_t p = 0; p < rig->effect()->numPrograms; ++p) {
        Outcome o = ask(indexed, "effGetProgramNameIndexed(" + std::to_string(p) + ")", p);
        if (!passed(o)) return o;
    }
    rig->stop();
    return note.empty() ? pass() : Outcome{Status::kPass, note};
}

}  // namespace

void addTextChecks(std::vector<Check>& checks) {
    checks.push_back({"texts/exact-buffer-sizes", exactBuffers});
}

}  // namespace validate
