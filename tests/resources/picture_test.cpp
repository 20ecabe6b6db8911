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

// Each read-out has its caption just above its left end, light on the dark face:
// rate, depth, phase, bias, offset over the upper row; trig thresh, trig time,
// attack, decay over the lower one. The read-outs' own area stays plain face.
TEST(PanelBackground, CaptionsLieAboveEveryReadOut) {
    Picture p;
    ASSERT_TRUE(loadPicture(dataPath(ORBISTO_RESOURCE_DIR, 10000), &p));
    const struct {
        int left, top;
        const char* caption;
    } readOuts[] = {{45, 184, "rate"},        {152, 184, "depth"},     {230, 184, "phase"},
                    {308, 184, "bias"},       {386, 184, "offset"},    {45, 272, "trig thresh"},
                    {152, 272, "trig time"},  {259, 272, "attack"},    {366, 272, "decay"}};
    auto light = [&](int x, int y) {
        const uint32_t c = p.rgb(x, y);
        return ((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) > 120 && (c & 0xFF) > 120;
    };
    for (const auto& r : readOuts) {
        int ink = 0, inReadOut = 0;
        for (int y = r.top - 18; y < r.top - 2; ++y)
            for (int x = r.left; x < r.left + 30; ++x) ink += light(x, y);
        for (int y = r.top; y < r.top + 32; ++y)
            for (int x = r.left; x < r.left + 55; ++x) inReadOut += light(x, y);
        EXPECT_GT(ink, 20) << r.caption;
        EXPECT_EQ(inReadOut, 0) << r.caption;
    }
}

}  // namespace
