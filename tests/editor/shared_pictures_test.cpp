// The embedded artwork is decoded once for the whole process, drawn the same
// as a private decode, freed with its last user, and safe to draw from editors
// on several threads at once; its size is known without decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/shared_pictures.h"
#include "platform/resources.h"
#include "tests/gui/fixture_resources.h"

namespace {

constexpr int32_t kPanel = 10000;
constexpr int32_t kAbout = 10006;

// The bitmap drawn onto a fresh surface of its size.
std::vector<uint32_t> drawn(CBitmap& bitmap) {
    // The surface is the bitmap's own size, and the pixels are collected row by row; the flush
    // comes before the reads.
    const int w = static_cast<int>(bitmap.getWidth()), h = static_cast<int>(bitmap.getHeight());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    CDrawContext* context = new CDrawContext(surface);
    bitmap.draw(context, CRect(0, 0, w, h));
    cairo_surface_flush(surface);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(fixtures::pixel(surface, x, y));
    context->forget();
    cairo_surface_destroy(surface);
    return pixels;
}

TEST(SharedPictures, SizeFromTheHeaderDecodeOnceFreeWithTheLastUser) {
    // The count starts at 0 only if every earlier user of the pictures has released them.
    ASSERT_EQ(gui::sharedPictureCount(), 0);
    int32_t w = 0, h = 0;
    // The size comes from the picture's header alone, with no decode.
    ASSERT_TRUE(gui::pictureSize(platform::findResource("DATA", kPanel), &w, &h));
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 349);
    EXPECT_EQ(gui::sharedPictureCount(), 0) << "the size needs no decoding";

    auto* first = new CBitmap(kPanel);
    auto* second = new CBitmap(kPanel);
    auto* about = new CBitmap(kAbout);
    // There are three bitmaps but two distinct ids, so two pictures are shared.
    EXPECT_EQ(gui::sharedPictureCount(), 2);
    EXPECT_EQ(cairo_image_surface_get_data(first->getSurface()),
              cairo_image_surface_get_data(second->getSurface()))
        << "one decoded copy";
    // Each bitmap has its own surface, yet both read the same decoded pixel data.
    EXPECT_NE(first->getSurface(), second->getSurface()) << "each bitmap draws from its own surface";

    // The same pixels as a private decode of the same file.
    const platform::EmbeddedResource* panel = platform::findResource("DATA", kPanel);
    fixtures::Resources res;
    // The resource bytes are registered again through the fixture, so a bitmap made in the scope
    // below decodes its own copy and the shared count stays 2.
    res.add("DATA", kPanel, std::vector<unsigned char>(panel->data, panel->data + panel->size));
    {
        CBitmap privateCopy(kPanel);
        EXPECT_EQ(gui::sharedPictureCount(), 2) << "pictures outside the library are not shared";
        EXPECT_EQ(drawn(privateCopy), drawn(*first));
    }

    first->forget();
    about->forget();
    // The panel is still held by the second bitmap, so one shared picture remains.
    EXPECT_EQ(gui::sharedPictureCount(), 1);
    second->forget();
    EXPECT_EQ(gui::sharedPictureCount(), 0);
}

TEST(SharedPictures, BrokenOrMissingHeadersAnswerNoSize) {
    const unsigned char notPng[24] = {'G', 'I', 'F', '8'};
    const platform::EmbeddedResource broken{"DATA", 1, notPng, sizeof notPng};
    // Ten bytes are too few for a header.
    const platform::EmbeddedResource tiny{"DATA", 2, notPng, 10};
    // Starting the outputs at 7 shows that a failed call leaves them untouched.
    int32_t w = 7, h = 7;
    EXPECT_FALSE(gui::pictureSize(&broken, &w, &h));
    EXPECT_FALSE(gui::pictureSize(&tiny, &w, &h));
    EXPECT_FALSE(gui::pictureSize(nullptr, &w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 7);
}

TEST(SharedPictures, EditorsOnSeveralThreadsMakeAndDrawThemAtOnce) {
    std::vector<uint32_t> reference;
    {
        CBitmap panel(kPanel);
        reference = drawn(panel);
    }
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, so no two threads write the same counter.
    std::vector<int> matches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                CBitmap panel(kPanel);
                // A second picture id is made in each round alongside the panel, so two shared
                // pictures are created and freed concurrently.
                CBitmap button(10001);
                matches[static_cast<size_t>(t)] += drawn(panel) == reference;
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (int m : matches) EXPECT_EQ(m, 5);
    // After every thread has joined, all bitmaps are gone and no shared picture remains.
    EXPECT_EQ(gui::sharedPictureCount(), 0);
}

}  // namespace
