#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
}

// A real PNG whose header claims another size (its CRC fixed up), so only the pixel data is short.
std::string PngClaiming(const std::string& png, uint32_t width, uint32_t height) {
    std::string out = png;
    PutBigEndian(out, 16, width);
    PutBigEndian(out, 20, height);
    PutBigEndian(out, 29, Crc32(std::string_view(out).substr(12, 17)));
    return out;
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

// A header that claims a huge picture is refused before anything is decoded: no gigabyte allocation for a
// few hundred bytes of download, and none of the decoder's error paths for pictures that big.
TEST(SdlImagesTest, PicturesClaimingMoreThanTheLimitAreRefusedBeforeDecoding) {
    const SdlImages images;
    const std::string png = images.EncodePng(Gradient(8, 8));
    const struct {
        uint32_t width, height;
    } cases[] = {{20000, 20000}, {SdlImages::MAX_SIDE + 1, 1}, {1, SdlImages::MAX_SIDE + 1}, {0x7FFFFFFF, 2}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(images.Decode(PngClaiming(png, c.width, c.height), &error), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(error, "picture too large") << c.width << "x" << c.height;
    }
    std::string jpeg = images.EncodeJpeg(Gradient(8, 8));
    const size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = jpeg[frame + 7] = static_cast<char>(0x4E);  // 20000 = 0x4E20 high and wide
    jpeg[frame + 6] = jpeg[frame + 8] = static_cast<char>(0x20);
    std::string jpegError;
    EXPECT_EQ(images.Decode(jpeg, &jpegError), nullptr);
    EXPECT_EQ(jpegError, "picture too large");

    // Within the limits the same trick is an ordinary broken picture.
    std::string error;
    EXPECT_EQ(images.Decode(PngClaiming(png, 640, 480), &error), nullptr);
    EXPECT_NE(error, "picture too large");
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
