/*
 * Checks that SdlImages encodes, decodes and resizes pictures correctly, and that it refuses bad
 * or oversized input with an error text. Small synthetic textures and surfaces are encoded in
 * memory, sometimes altered byte by byte, and then decoded again. The last test encodes surfaces
 * in several pixel formats directly with SDL_image and compares the decoded pixels with SDL's own
 * conversion of the same file.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SdlImages.h"

namespace velto {
namespace {

// Red rises with x, green with y, and alpha alternates between 128 and 255 by column, so swapped
// channels, flipped axes or lost alpha all show up in a comparison.
Texture Gradient(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // The divisor is at least 1, which keeps a picture one pixel wide from dividing by
            // zero. At width 37 the last column gives 36 * 255 / 36 = 255.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = 80;
            p[3] = static_cast<uint8_t>(128 + (x % 2) * 127);
        }
    }
    return t;
}

// Computes the checksum that PNG chunks carry, one bit at a time.
uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Subtracting the low bit from zero gives all ones or all zeros, so the constant is XORed
        // in only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes that must already exist, highest first: 20000 is 0x4E20 and becomes 00 00
// 4E 20.
void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
}

// A real PNG whose header claims another size (its CRC fixed up), so only the pixel data is short.
std::string PngClaiming(const std::string& png, uint32_t width, uint32_t height) {
    std::string out = png;
    // After the 8-byte signature come the chunk length and the type, four bytes each, which puts
    // the width at 16 and the height at 20. The checksum at 29 covers the 17 bytes from the type
    // on, so it has to be computed after both sizes are written.
    PutBigEndian(out, 16, width);
    PutBigEndian(out, 20, height);
    PutBigEndian(out, 29, Crc32(std::string_view(out).substr(12, 17)));
    return out;
}

// PNG is lossless, so the pixels must match exactly, including columns that are half transparent.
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
    // FF D8 is the marker that starts every JPEG file.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    // A lower quality gives a smaller file: the quality reaches the encoder.
    EXPECT_LT(images.EncodeJpeg(source, 10).size(), jpeg.size());
    const TexturePtr decoded = images.Decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 64);
    ASSERT_EQ(decoded->height, 48);
    long worst = 0;
    // Steps through whole pixels and compares the three colours only. Alpha is expected to be 255
    // throughout, even where the source had 128.
    for (size_t i = 0; i < source.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::labs(long(decoded->pixels[i + c]) - source.pixels[i + c]));
        EXPECT_EQ(decoded->pixels[i + 3], 255);  // JPEG has no alpha
    }
    EXPECT_LT(worst, 40);
}

TEST(SdlImagesTest, BytesThatAreNotAPictureGiveNoTexture) {
    const SdlImages images;
    const std::string png = images.EncodePng(Gradient(8, 8));
    // The signature and the GIF header are built with explicit lengths; the GIF bytes contain
    // zeros, at which a plain C string would end. The halved PNG has a valid start and fails only
    // once its data runs out.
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
    // The first size would need 20000 * 20000 * 4 bytes, or 1.6 GB. The next two go one past the
    // limit in each direction, and the last pairs a huge width with a tiny height.
    const struct {
        uint32_t width, height;
    } cases[] = {{20000, 20000}, {SdlImages::MAX_SIDE + 1, 1}, {1, SdlImages::MAX_SIDE + 1}, {0x7FFFFFFF, 2}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(images.Decode(PngClaiming(png, c.width, c.height), &error), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(error, "picture too large") << c.width << "x" << c.height;
    }
    std::string jpeg = images.EncodeJpeg(Gradient(8, 8));
    // FF C0 opens the baseline frame header. Two marker bytes, two of length and one of precision
    // come first, so the height starts at offset 5 and the width at 7.
    const size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = jpeg[frame + 7] = static_cast<char>(0x4E);  // 20000 = 0x4E20 high and wide
    jpeg[frame + 6] = jpeg[frame + 8] = static_cast<char>(0x20);
    std::string jpegError;
    EXPECT_EQ(images.Decode(jpeg, &jpegError), nullptr);
    EXPECT_EQ(jpegError, "picture too large");

    // Within the limits the same trick is an ordinary broken picture.
    std::string error;
    // The header is acceptable but the data covers only 8 by 8 pixels, so decoding starts and
    // fails for a different reason.
    EXPECT_EQ(images.Decode(PngClaiming(png, 640, 480), &error), nullptr);
    EXPECT_NE(error, "picture too large");
}

TEST(SdlImagesTest, ResizeInPlaceIsBilinearAndBumpsTheVersion) {
    const SdlImages images;
    // Two columns, black then white: the middle of a wider picture blends them.
    Texture t(2, 1);
    t.pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    // Taken after the pixels are assigned, so the increase checked below comes from Resize.
    const uint64_t version = t.version;
    ASSERT_TRUE(images.Resize(t, 8, 3));
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.height, 3);
    ASSERT_EQ(t.pixels.size(), 8u * 3 * 4);
    EXPECT_GT(t.version, version);
    EXPECT_EQ(t.pixels[0], 0);
    EXPECT_EQ(t.pixels[7 * 4], 255);
    // Red of the fifth pixel in the first row. Copying the nearest source pixel would give 0 or
    // 255, both outside the bounds below.
    const int mid = t.pixels[4 * 4];
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 215);
    for (int x = 1; x < 8; ++x) EXPECT_GE(t.pixels[x * 4], t.pixels[(x - 1) * 4]);  // no nearest-neighbour steps back

    Texture unchanged = Gradient(4, 4);
    const auto before = unchanged.pixels;
    // A zero or negative side is refused before the texture is touched, so its pixels and size
    // stay as they were.
    EXPECT_FALSE(images.Resize(unchanged, 0, 5));
    EXPECT_FALSE(images.Resize(unchanged, 5, -1));
    EXPECT_EQ(unchanged.pixels, before);
    EXPECT_EQ(unchanged.width, 4);
}

// The rectangle is in pixels while the pivot is a fraction of the size, and the sprite shares the
// texture pointer it was given.
TEST(SdlImagesTest, SpriteFromATextureSpansItWithTheCentrePivot) {
    const SdlImages images;
    const TexturePtr t = images.Decode(images.EncodePng(Gradient(30, 10)));
    ASSERT_TRUE(t);
    const SpritePtr sprite = Sprite::FromTexture(t);
    EXPECT_EQ(sprite->rect, Rect(0, 0, 30, 10));
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->texture, t);
}

// Lets unique_ptr release surfaces through SDL, which allocated them.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Must report the number of objects written, not bytes, because a smaller count would read as a
// failed write.
size_t AppendBytes(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(ops->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}

// Gives SDL_image a stream that appends to a string. Size and seek both report the current end,
// since output is only ever added there.
std::string Encode(SDL_Surface* surface, bool jpeg) {
    std::string out;
    SDL_RWops* rw = SDL_AllocRW();
    rw->hidden.unknown.data1 = &out;
    rw->write = AppendBytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // Frees the stream object alone; the string belongs to the caller.
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    // The argument 1 after the stream makes SDL_image close it, so `rw` must not be used after
    // this line.
    const int result = jpeg ? IMG_SaveJPG_RW(surface, rw, 1, 90) : IMG_SavePNG_RW(surface, rw, 1);
    return result == 0 ? out : std::string();
}

// A surface of the given format with a pattern in every pixel; odd widths give rows with padding.
Surface Pattern(int w, int h, Uint32 format) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    if (!s) return s;
    // Only indexed formats have a palette. Without distinct colours in it, a wrong index could go
    // unnoticed.
    if (s->format->palette) {
        std::vector<SDL_Color> colors(s->format->palette->ncolors);
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = {static_cast<Uint8>(i * 7), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 3), 255};
        SDL_SetPaletteColors(s->format->palette, colors.data(), 0, static_cast<int>(colors.size()));
    }
    // Fills whole rows including padding: 33 RGB pixels take 99 bytes in a row of 100. A reader
    // that ignored the row length would drift by one byte per row.
    auto* bytes = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < s->pitch; ++x) bytes[y * s->pitch + x] = static_cast<uint8_t>((x * 31 + y * 17) % 251);
    return s;
}

// What decoding gave before pictures were converted in place: SDL's own surface conversion to RGBA.
std::vector<uint8_t> ThroughSurfaceConversion(const std::string& file) {
    // The stream reads straight from `file` without copying it, so the string has to stay alive
    // until loading is done.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    Surface loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return {};
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // The result is tightly packed while SDL rows may be padded, hence the copy row by row.
    std::vector<uint8_t> out(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rgba->w * 4);
    return out;
}

TEST(SdlImagesDecode, EveryKindOfFileGivesThePixelsOfSdlsSurfaceConversion) {
    const SdlImages images;
    const struct {
        const char* name;
        Uint32 format;
        bool colorKey;
        bool jpeg;
    } cases[] = {
        {"RGB PNG, odd width", SDL_PIXELFORMAT_RGB24, false, false},
        {"RGBA PNG", SDL_PIXELFORMAT_RGBA32, false, false},
        {"ARGB PNG", SDL_PIXELFORMAT_ARGB8888, false, false},
        {"paletted PNG", SDL_PIXELFORMAT_INDEX8, false, false},
        {"paletted PNG with a transparent colour", SDL_PIXELFORMAT_INDEX8, true, false},
        {"JPEG, odd width", SDL_PIXELFORMAT_RGB24, false, true},
    };
    for (const auto& c : cases) {
        Surface source = Pattern(33, 19, c.format);
        ASSERT_TRUE(source) << c.name << ": " << SDL_GetError();
        // Makes palette index 5 transparent, so the file carries transparency in its palette and
        // not in an alpha channel.
        if (c.colorKey) SDL_SetColorKey(source.get(), SDL_TRUE, 5);
        const std::string file = Encode(source.get(), c.jpeg);
        ASSERT_FALSE(file.empty()) << c.name << ": " << IMG_GetError();
        std::string error;
        const TexturePtr decoded = images.Decode(file, &error);
        ASSERT_TRUE(decoded) << c.name << ": " << error;
        EXPECT_EQ(decoded->width, 33) << c.name;
        EXPECT_EQ(decoded->height, 19) << c.name;
        // The reference decodes the same file, so JPEG losses affect both sides equally and an
        // exact match can be asked for even there.
        const std::vector<uint8_t> expected = ThroughSurfaceConversion(file);
        // The sizes must agree first, because std::equal takes no end for the second range and
        // would read past it.
        ASSERT_EQ(decoded->pixels.size(), expected.size()) << c.name;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded->pixels.begin())) << c.name;
    }
}

}  // namespace
}  // namespace velto
