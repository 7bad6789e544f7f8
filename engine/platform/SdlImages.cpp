/*
 * Decodes PNG and JPEG bytes into RGBA textures, resizes textures and encodes them again, using
 * SDL surfaces in between. Decode checks the kind of picture and its claimed size before the full
 * decode, then converts the result to four bytes per pixel. Resize and the encoders work on
 * surfaces that borrow a texture's pixels, and the encoders collect their output through a stream
 * that writes to a string.
 */
#include "engine/platform/SdlImages.h"

#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

namespace velto {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct RWDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RWPtr = std::unique_ptr<SDL_RWops, RWDeleter>;

// A view of the texture's pixels as a surface; the texture keeps owning them.
SurfacePtr Wrap(const Texture& texture) {
    // SDL trusts the dimensions it is given, so the buffer must match them exactly: 10 by 10
    // pixels need 400 bytes. A mismatch would let it read or write past the end.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() != static_cast<size_t>(texture.width) * texture.height * 4) {
        return nullptr;
    }
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels.data()), texture.width,
                                                        texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32));
}

// An SDL stream that appends everything written to a string, for the encoders.
SDL_RWops* StringWriter(std::string* out) {
    // The stream keeps a bare pointer to the string, which must outlive it. The close callback
    // frees the stream itself, so whoever receives it has to close it once.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = out;
    // Writes append, so the string's size is also the current position.
    rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Only asking for the position is supported; encoders write straight through.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        if (whence == RW_SEEK_SET && offset == size) return size;
        return SDL_SetError("seek not supported");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of items written here, not the number of bytes.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Puts the first byte highest: the bytes 1 and 2 give 1 * 256 + 2 = 258. The caller makes sure
// that `width` bytes exist from `at`.
uint32_t BigEndian(std::string_view bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int k = 0; k < width; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// The size a PNG or JPEG header claims, read without decoding; false when the header does not say.
bool ClaimedSize(std::string_view bytes, uint32_t& width, uint32_t& height) {
    // A PNG starts with 8 signature bytes, a 4-byte chunk length and the name IHDR, which puts the
    // width at 16 and the height at 20. Both end within the 24 bytes required.
    if (bytes.size() >= 24 && bytes.substr(1, 3) == "PNG" && bytes.substr(12, 4) == "IHDR") {
        width = BigEndian(bytes, 16, 4);
        height = BigEndian(bytes, 20, 4);
        return true;
    }
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8)
        return false;
    // Nine bytes from the marker cover everything read in one round, up to the frame width at
    // offsets 7 and 8.
    for (size_t at = 2; at + 9 <= bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // C4, C8 and CC lie within the range but do not start a frame: they mark Huffman tables, a
        // reserved extension and arithmetic coding conditions.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Two marker bytes, two length bytes and one precision byte come first; then JPEG
            // stores the height before the width.
            height = BigEndian(bytes, at + 5, 2);
            width = BigEndian(bytes, at + 7, 2);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image, or scan data before any frame
        // The length counts its own two bytes but not the marker, so a segment of length 16 moves
        // on by 18. Even a length of 0 moves on by 2, so the loop ends.
        at += 2 + BigEndian(bytes, at + 2, 2);
    }
    return false;
}

// The sides are checked before the product, in 64 bits, so large claims cannot overflow. 8192 by
// 8192 is exactly MAX_PIXELS and passes; 16384 by 16384 passes the side limit but fails on the
// area.
bool WithinLimits(long long width, long long height) {
    return width > 0 && height > 0 && width <= SdlImages::MAX_SIDE && height <= SdlImages::MAX_SIDE &&
           width * height <= SdlImages::MAX_PIXELS;
}

}  // namespace

SdlImages::SdlImages() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

// Returns null on failure, with the reason in `error` if the caller gave one.
TexturePtr SdlImages::Decode(std::string_view bytes, std::string* error) const {
    if (bytes.empty()) {
        SetError(error, "empty picture");
        return nullptr;
    }
    RWPtr rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX))));
    if (!rw) {
        SetError(error, "cannot read picture");
        return nullptr;
    }
    // Both checks put the stream back where it was, so the loader below still reads from the first
    // byte.
    if (!IMG_isPNG(rw.get()) && !IMG_isJPG(rw.get())) {
        SetError(error, "not a PNG or JPEG picture");
        return nullptr;
    }
    // A few bytes can claim gigapixels: refuse those before the decoder allocates for them.
    uint32_t claimedWidth = 0, claimedHeight = 0;
    if (ClaimedSize(bytes, claimedWidth, claimedHeight) && !WithinLimits(claimedWidth, claimedHeight)) {
        SetError(error, "picture too large");
        return nullptr;
    }
    // The 0 leaves the stream open: `rw` owns it and would otherwise close it a second time.
    SurfacePtr loaded(IMG_Load_RW(rw.get(), 0));
    if (!loaded) {
        SetError(error, std::string("picture does not decode: ") + IMG_GetError());
        return nullptr;
    }
    // The header may not have given a size, or the decoder may have found another, so the real
    // dimensions are checked too.
    if (!WithinLimits(loaded->w, loaded->h)) {
        SetError(error, "picture too large");
        return nullptr;
    }
    // Straight into the picture's own memory where SDL converts pixel by pixel (no palette, no colour key), so
    // a photo is not held a third time while it is decoded.
    const Uint32 format = loaded->format->format;
    // SDL_ConvertPixels sees just memory and a format; a palette or colour key belongs to the
    // surface and would be lost. Such pictures, and a conversion that fails here, go through
    // SDL_ConvertSurfaceFormat below.
    if (!SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_HasColorKey(loaded.get()) && format != SDL_PIXELFORMAT_UNKNOWN) {
        auto texture = std::make_shared<Texture>(loaded->w, loaded->h);
        if (SDL_MUSTLOCK(loaded.get())) SDL_LockSurface(loaded.get());
        const int converted = SDL_ConvertPixels(loaded->w, loaded->h, format, loaded->pixels, loaded->pitch,
                                                SDL_PIXELFORMAT_RGBA32, texture->pixels.data(), loaded->w * 4);
        if (SDL_MUSTLOCK(loaded.get())) SDL_UnlockSurface(loaded.get());
        if (converted == 0) return texture;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        SetError(error, std::string("picture does not convert: ") + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    // Surface rows may be padded to a wider pitch while the texture's rows are packed, so each row
    // is copied on its own.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(texture->pixels.data() + row * y, static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y, row);
    }
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return texture;
}

// The result is built in a separate texture and moved in after the stretch has succeeded, so a
// false return leaves the caller's picture as it was.
bool SdlImages::Resize(Texture& texture, int width, int height) const {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    SurfacePtr source = Wrap(texture);
    if (!source) return false;
    Texture resized(width, height);
    SurfacePtr target = Wrap(resized);
    if (!target || SDL_SoftStretchLinear(source.get(), nullptr, target.get(), nullptr) != 0) return false;
    texture.width = width;
    texture.height = height;
    texture.pixels = std::move(resized.pixels);
    texture.Touch();
    return true;
}

std::string SdlImages::EncodePng(const Texture& texture) const {
    std::string out;
    SurfacePtr surface = Wrap(texture);
    SDL_RWops* rw = surface ? StringWriter(&out) : nullptr;
    // The 1 makes SDL_image close the stream, which also frees it. On failure an empty string is
    // returned instead of the partly written output.
    if (!rw || IMG_SavePNG_RW(surface.get(), rw, 1) != 0) return {};
    return out;
}

std::string SdlImages::EncodeJpeg(const Texture& texture, int quality) const {
    std::string out;
    SurfacePtr surface = Wrap(texture);
    SDL_RWops* rw = surface ? StringWriter(&out) : nullptr;
    // As for PNG, the encoder closes the stream, and a failure gives an empty string.
    if (!rw || IMG_SaveJPG_RW(surface.get(), rw, 1, quality) != 0) return {};
    return out;
}

}  // namespace velto
