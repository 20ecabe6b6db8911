// A minimal in-process host for white-box tests of the effect object.
#include "tests/engine/test_host.h"

TestHost testHost;

intptr_t testHostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterGetTime:
            return testHost.timeInfoAvailable ? reinterpret_cast<intptr_t>(&testHost.timeInfo) : 0;
        case audioMasterPinConnected:  // 0 means connected
            return (index == 1 && !testHost.secondInputConnected) ? 1 : 0;
        default: return 0;
    }
}
