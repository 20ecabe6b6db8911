// The editor's pictures: present, 8-bit RGBA, at the sizes and frame layouts the
// views draw them with, and lined up with the panel's layout.
#include <gtest/gtest.h>

#include "tests/resources/resource_files.h"

namespace {

using namespace restest;

struct PictureCase {
    int id;
    int width, height;
    bool opaque;  // drawn over the panel without relying on blending
};

const PictureCase kPictures[] = {
    {10000, 500, 349, true},  // panel background
    {10001, 27, 40, true},    // Tempo Sync strip: off frame above on frame
    {10002, 27, 40, true},    // Sum Inputs strip
    {10003, 109, 9, true},    // count slider track
    {10004, 9, 9, true},      // count slider handle
    {10005, 27, 40, true},    // Trig Invert strip
    {10006, 500, 349, true},  // about picture
    {20000, 256, 512, false},  // value font atlas
    {20001, 256, 512, false},  // label font atlas
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << "picture " << c.id; }

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, HasItsSizeAndFormat) {
    const PictureCase& c = GetParam();
    const std::vector<uint8_t> bytes = readBytes(dataPath(ORBISTO_RESOURCE_DIR, c.id));
    ASSERT_FALSE(bytes.empty()) << "missing picture " << c.id;
    const PngHeader h = readPngHeader(bytes);
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(h.height, static_cast<uint32_t>(c.height));
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, 6) << "RGBA";

    Picture p;
    ASSERT_TRUE(loadPicture(dataPath(ORBISTO_RESOURCE_DIR, c.id), &p));
    if (!c.opaque) return;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) ASSERT_EQ(p.alpha(x, y), 255) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return "id" + std::to_string(info.param.id); });

TEST(ButtonStrips, OffAndOnFramesDiffer) {
    for (int id : {10001, 10002, 10005}) {
        Picture p;
        ASSERT_TRUE(loadPicture(dataPath(ORBISTO_RESOURCE_DIR, id), &p));
        ASSERT_EQ(p.height, 40);
        int differing = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < p.width; ++x) differing += p.argb[y * p.width + x] != p.argb[(y + 20) * p.width + x];
        }
        EXPECT_GT(differing, 27 * 20 / 4) << "strip " << id;
    }
}

// Menus fill and outline their boxes in the band red; labels are white and need
// the red behind them. Rectangles are left, top, right, bottom.
TEST(PanelBackground, RedBandsLieBehindMenusAndLabels) {
    Picture p;
    ASSERT_TRUE(loadPicture(dataPath(ORBISTO_RESOURCE_DIR, 10000), &p));
    const uint32_t red = (193u << 16) | (33u << 8) | 38u;
    const struct {
        int left, top, right, bottom;
    } areas[] = {
        {137, 221, 232, 244},  // Pan Law menu
        {137, 309, 232, 332},  // Shape menu
        {351, 309, 446, 332},  // Trig Source menu
        {45, 222, 137, 240},   // "pan law" label, one 18-pixel text line
        {259, 222, 305, 240},  // "count" label
        {427, 222, 460, 240},  // count read-out
        {45, 310, 137, 328},   // "pan shape" label
        {259, 310, 351, 328},  // "trigger source" label
    };
    for (const auto& a : areas) {
        for (int y = a.top; y < a.bottom; ++y) {
            for (int x = a.left; x < a.right; ++x) {
                ASSERT_EQ(p.rgb(x, y), red) << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace
