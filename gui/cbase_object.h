// CBaseObject: reference counting shared by bitmaps, fonts, views and contexts.
#pragma once

#include <cstdint>

enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

class CBaseObject {
public:
    CBaseObject() = default;
    // A copy starts its own life with one reference.
    CBaseObject(const CBaseObject&) : nbReference(1) {}
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject() = default;

    virtual void forget() {
        if (--nbReference == 0) delete this;
    }
    virtual void remember() { ++nbReference; }
    virtual CMessageResult notify(CBaseObject* /*sender*/, const char* /*message*/) {
        return kMessageUnknown;
    }
    int32_t getNbReference() const { return nbReference; }

private:
    int32_t nbReference = 1;
};
