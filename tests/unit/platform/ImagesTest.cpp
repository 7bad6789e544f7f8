#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/SdlImages.h"

namespace velto {
namespace {

Texture Gradient(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = 80;
            p[3] = static_cast<uint8_t>(128 + (x % 2) * 127);
        }
    }
    return t;
}

TEST(SdlImagesTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    const SdlImages images;
    const Texture source = Gradient(37, 21);
    const std::string png = images.EncodePng(source);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::string error;
    const TexturePtr decoded = images.Decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 37);
    EXPECT_EQ(decoded->height, 21);
    EXPECT_EQ(decoded->pixels, source.pixels);
}

TEST(SdlImagesTest, JpegAtQuality75DecodesCloseToTheSource) {
    const SdlImages images;
    const Texture source = Gradient(64, 48);
    const std::string jpeg = images.EncodeJpeg(source);
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    // A lower quality gives a smaller file: the quality reaches the encoder.
    EXPECT_LT(images.EncodeJpeg(source, 10).size(), jpeg.size());
    const TexturePtr decoded = images.Decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 64);
    ASSERT_EQ(decoded->height, 48);
    long worst = 0;
    for (size_t i = 0; i < source.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::labs(long(decoded->pixels[i + c]) - source.pixels[i + c]));
        EXPECT_EQ(decoded->pixels[i + 3], 255);  // JPEG has no alpha
    }
    EXPECT_LT(worst, 40);
}

TEST(SdlImagesTest, BytesThatAreNotAPictureGiveNoTexture) {
    const SdlImages images;
    const std::string png = images.EncodePng(Gradient(8, 8));
    const std::string cases[] = {
        "", "<html>Not Found</html>", "{\"image\": \"x\"}", std::string("\x89PNG\r\n\x1a\n", 8),
        png.substr(0, png.size() / 2), std::string("GIF89a\x01\x00\x01\x00", 10), std::string(1000, '\0'),
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_EQ(images.Decode(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(SdlImagesTest, ResizeInPlaceIsBilinearAndBumpsTheVersion) {
    const SdlImages images;
    // Two columns, black then white: the middle of a wider picture blends them.
    Texture t(2, 1);
    t.pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    const uint64_t version = t.version;
    ASSERT_TRUE(images.Resize(t, 8, 3));
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.height, 3);
    ASSERT_EQ(t.pixels.size(), 8u * 3 * 4);
    EXPECT_GT(t.version, version);
    EXPECT_EQ(t.pixels[0], 0);
    EXPECT_EQ(t.pixels[7 * 4], 255);
    const int mid = t.pixels[4 * 4];
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 215);
    for (int x = 1; x < 8; ++x) EXPECT_GE(t.pixels[x * 4], t.pixels[(x - 1) * 4]);  // no nearest-neighbour steps back

    Texture unchanged = Gradient(4, 4);
    const auto before = unchanged.pixels;
    EXPECT_FALSE(images.Resize(unchanged, 0, 5));
    EXPECT_FALSE(images.Resize(unchanged, 5, -1));
    EXPECT_EQ(unchanged.pixels, before);
    EXPECT_EQ(unchanged.width, 4);
}

TEST(SdlImagesTest, SpriteFromATextureSpansItWithTheCentrePivot) {
    const SdlImages images;
    const TexturePtr t = images.Decode(images.EncodePng(Gradient(30, 10)));
    ASSERT_TRUE(t);
    const SpritePtr sprite = Sprite::FromTexture(t);
    EXPECT_EQ(sprite->rect, Rect(0, 0, 30, 10));
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->texture, t);
}

}  // namespace
}  // namespace velto
