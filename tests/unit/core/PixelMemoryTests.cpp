#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/PixelMemory.h"
#include "engine/core/Texture.h"

namespace velto {
namespace {

uint8_t At(size_t i) { return static_cast<uint8_t>(i * 13 + 7); }

void Fill(PixelBytes& bytes, size_t from = 0) {
    for (size_t i = from; i < bytes.size(); ++i) bytes[i] = At(i);
}

::testing::AssertionResult HoldsPattern(const PixelBytes& bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] != At(i)) return ::testing::AssertionFailure() << "byte " << i << " of " << count;
    return ::testing::AssertionSuccess();
}

// Pixels move between the heap and mapped blocks as a picture grows and shrinks; every move keeps them and
// frees each block the way it was taken (a mapped block given to free, or the reverse, would crash).
TEST(PixelMemory, PixelsSurviveGrowingPastTheThresholdShrinkingBackCopiesAndMoves) {
    const size_t small = PixelMemory::MAP_THRESHOLD / 4, large = PixelMemory::MAP_THRESHOLD * 3 + 5;
    PixelBytes bytes(small);
    Fill(bytes);
    bytes.resize(large);
    Fill(bytes, small);
    ASSERT_TRUE(HoldsPattern(bytes, large));

    const PixelBytes copy = bytes;
    EXPECT_TRUE(HoldsPattern(copy, large));
    PixelBytes moved = std::move(bytes);
    EXPECT_TRUE(HoldsPattern(moved, large));

    moved.resize(small);
    moved.shrink_to_fit();
    EXPECT_TRUE(HoldsPattern(moved, small));
    moved.clear();
    moved.shrink_to_fit();
    EXPECT_TRUE(moved.empty());
}

TEST(PixelMemory, APictureAboveTheThresholdStartsZeroedAndCopiesWhole) {
    Texture picture(400, 300);  // 480,000 bytes
    ASSERT_EQ(picture.pixels.size(), 400u * 300u * 4u);
    for (uint8_t b : picture.pixels) ASSERT_EQ(b, 0);
    Fill(picture.pixels);
    Texture copy = picture;
    EXPECT_TRUE(HoldsPattern(copy.pixels, copy.pixels.size()));
    picture.pixels.assign(16, 1);
    EXPECT_TRUE(HoldsPattern(copy.pixels, copy.pixels.size()));
}

}  // namespace
}  // namespace velto
