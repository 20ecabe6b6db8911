// Embedded resource look-up and the monotonic clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/resources.h"

namespace {

// Installs a table of two entries. Lookup matches type and id exactly: "data" and id 20001 miss,
// and so does a null type. The table is a local array, so it is uninstalled before it goes out of
// scope, and the id -1 lookup must then miss too.
TEST(Resources, LookupByTypeAndIdAndSafeMisses) {
    static const unsigned char picture[] = {1, 2, 3};
    static const unsigned char map[] = {4, 5};
    const platform::EmbeddedResource table[] = {
        {"DATA", 20000, picture, sizeof picture},
        {"FONTRAST_MAP", 20000, map, sizeof map},
    };
    platform::setResourceTable(table, 2);
    const platform::EmbeddedResource* found = platform::findResource("FONTRAST_MAP", 20000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->data, map);
    EXPECT_EQ(found->size, 2u);
    EXPECT_EQ(platform::findResource("DATA", 20000)->data, picture);
    EXPECT_EQ(platform::findResource("DATA", 20001), nullptr);
    EXPECT_EQ(platform::findResource("data", 20000), nullptr);
    EXPECT_EQ(platform::findResource(nullptr, 20000), nullptr);
    platform::setResourceTable(nullptr, 0);
    EXPECT_EQ(platform::findResource("DATA", -1), nullptr);
}

// Each embedded entry needs a known type and non-empty data. findResource must return that same
// entry, so no earlier entry with the same type and id hides it. DATA entries must begin with the
// PNG signature bytes.
TEST(Resources, EmbeddedTableHoldsOnlyKnownTypesWithData) {
    static const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G'};
    for (size_t i = 0; i < platform::kEmbeddedResourceCount; ++i) {
        const platform::EmbeddedResource& r = platform::kEmbeddedResources[i];
        const std::string type = r.type;
        ASSERT_TRUE(type == "DATA" || type == "FONTRAST_MAP") << type;
        ASSERT_GT(r.size, 0u);
        EXPECT_EQ(platform::findResource(r.type, r.id), &r);
        if (type == "DATA") {
            ASSERT_GE(r.size, sizeof pngSignature);
            EXPECT_EQ(std::memcmp(r.data, pngSignature, sizeof pngSignature), 0) << r.id;
        }
    }
}

// Subtracting unsigned 32-bit ticks stays correct across a counter wrap. The elapsed time must be
// at least the 20 ms slept, and below 2 s. The two clock calls are compared as one time base.
TEST(Clock, MonotonicTicksAndSleep) {
    const uint32_t start = platform::tickCountMs();
    platform::sleepMs(20);
    const uint32_t after = platform::systemClock().now();
    EXPECT_GE(after - start, 20u);
    EXPECT_LT(after - start, 2000u);
}

}  // namespace
