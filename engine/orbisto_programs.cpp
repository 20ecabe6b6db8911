// Orbisto: the program bank as the host sees it (no chunks).
#include <cstdio>
#include <cstring>

#include "engine/orbisto.h"

void Orbisto::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    curProgram.store(program, std::memory_order_relaxed);
    // Each value goes the one road every change takes, and lands in the same record.
    for (int32_t i = 0; i < kNumParams; ++i)
        setParameter(i, programs[program].values[i].load(std::memory_order_relaxed));
}

void Orbisto::setProgramName(char* name) {
    if (!name) return;
    ProgramRecord& record = programs[curProgram.load(std::memory_order_relaxed)];
    // Longer names are cut to what the record holds.
    std::memset(record.name, 0, sizeof record.name);
    std::strncpy(record.name, name, ProgramRecord::kNameSize - 1);
}

void Orbisto::getProgramName(char* name) {
    if (!name) return;
    const int32_t program = curProgram.load(std::memory_order_relaxed);
    const char* stored = programs[program].name;
    if (std::strcmp(stored, "init") == 0)  // an unnamed program shows its number
        std::snprintf(name, kVstMaxProgNameLen, "init %d", program + 1);
    else
        std::snprintf(name, kVstMaxProgNameLen, "%s", stored);
}

bool Orbisto::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (!text || index < 0 || index >= kNumPrograms) return false;
    std::snprintf(text, kVstMaxProgNameLen, "%s", programs[index].name);
    return true;
}
