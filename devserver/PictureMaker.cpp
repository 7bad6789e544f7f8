/*
 * Draws simple pictures into an RGBA buffer in memory and encodes them as PNG or JPEG without
 * touching the disk. Shapes, gradient and text all end in Put, which clips to the canvas and
 * writes opaque pixels, so callers may draw partly outside it. Text is built from small filled
 * squares, as the glyph table directs. Png and Jpeg pass the buffer to Encode, which lets
 * SDL_image write through a minimal stream into a vector.
 */
#include "devserver/PictureMaker.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace velto::devserver {

namespace {

// 5x7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// The first row of 'A' is 14, binary 01110, which sets the three middle columns.
const Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 12, 12}},      {'#', {10, 10, 31, 10, 31, 10, 10}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'!', {4, 4, 4, 4, 4, 0, 4}},
};

const Glyph* FindGlyph(char c) {
    // Lower case shares the capitals' glyphs. The cast to unsigned char is needed because toupper
    // is undefined for negative values, which bytes above 127 can be.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == upper) return &g;
    return nullptr;
}

// SDL writes the encoded file through an RWops; this one appends to a vector.
size_t VectorWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    // SDL expects the number of objects written, not bytes; returning the full count reports
    // success.
    return count;
}
Sint64 VectorSize(SDL_RWops* ops) {
    return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1)->size());
}
// No position is kept: a seek of any kind reports the end, and writes append.
Sint64 VectorSeek(SDL_RWops* ops, Sint64, int) { return VectorSize(ops); }
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// The vector belongs to Encode, so closing has nothing to release.
int NoClose(SDL_RWops*) { return 0; }

std::mutex gImageInitMutex;

template <typename Save>
std::vector<unsigned char> Encode(int width, int height, const std::vector<uint8_t>& pixels, Save save) {
    {
        // Each Save type gets its own copy of this function and its static, so PNG and JPEG both
        // run IMG_Init once; the mutex outside the template keeps those calls from overlapping.
        std::lock_guard<std::mutex> lock(gImageInitMutex);
        static const int initialised = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        (void)initialised;
    }
    std::vector<unsigned char> out;
    // The surface borrows the pixels rather than copying them, so they must outlive it. RGBA32
    // names the byte order in memory, which matches what Put writes on any endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return out;
    SDL_RWops ops{};
    ops.size = VectorSize;
    ops.seek = VectorSeek;
    ops.read = NoRead;
    ops.write = VectorWrite;
    ops.close = NoClose;
    ops.type = SDL_RWOPS_UNKNOWN;
    ops.hidden.unknown.data1 = &out;
    // A failed save may already have written some bytes; they are dropped so that empty means
    // failure.
    if (save(surface, &ops) != 0) out.clear();
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty. The fill also sets alpha, which starts at
// zero.
Canvas::Canvas(int width, int height, uint32_t rgb)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(static_cast<size_t>(_width * _height) * 4) {
    FillRect(0, 0, _width, _height, rgb);
}

void Canvas::Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Four bytes per pixel, row by row: on a canvas 10 wide, (3, 2) starts at byte (2 * 10 + 3) *
    // 4 = 92.
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
    p[3] = 255;
}

void Canvas::FillRect(int x, int y, int w, int h, uint32_t rgb) {
    // Clipping first keeps the loops short: x = -2 with w = 5 fills columns 0 to 2. A zero or
    // negative size draws nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(_width, x + w), y1 = std::min(_height, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) Put(xx, yy, rgb);
}

void Canvas::FillCircle(int cx, int cy, int radius, uint32_t rgb) {
    for (int yy = cy - radius; yy <= cy + radius; ++yy)
        for (int xx = cx - radius; xx <= cx + radius; ++xx)
            if ((xx - cx) * (xx - cx) + (yy - cy) * (yy - cy) <= radius * radius) Put(xx, yy, rgb);
}

void Canvas::VerticalGradient(uint32_t top, uint32_t bottom) {
    for (int y = 0; y < _height; ++y) {
        // t runs from 0 on the first row to 1 on the last, so both end colours appear exactly; a
        // single row takes the top colour. From black to white over three rows, the middle channel
        // value is 127.5, cut to 127.
        const double t = _height > 1 ? static_cast<double>(y) / (_height - 1) : 0;
        auto mix = [&](int shift) {
            const double a = (top >> shift) & 255, b = (bottom >> shift) & 255;
            return static_cast<uint32_t>(a + (b - a) * t) << shift;
        };
        const uint32_t rgb = mix(16) | mix(8) | mix(0);
        for (int x = 0; x < _width; ++x) Put(x, y, rgb);
    }
}

void Canvas::DrawText(const std::string& text, int x, int y, int scale, uint32_t rgb) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = FindGlyph(text[i]);
        if (!g) continue;
        // Each character advances six cells, five for the glyph and one for the gap. The position
        // comes from the index, so a skipped character still takes its space; at scale 2 the third
        // one starts at x + 24.
        const int gx = x + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row] & (16 >> col)) FillRect(gx + col * scale, y + row * scale, scale, scale, rgb);
    }
}

void Canvas::DrawTextCentered(const std::string& text, int cy, int scale, uint32_t rgb) {
    // At scale 2, "AB" is 22 pixels wide, so on a canvas 100 wide it starts at x = 39, with its
    // top 7 pixels above cy.
    DrawText(text, (_width - TextWidth(text, scale)) / 2, cy - 7 * scale / 2, scale, rgb);
}

std::vector<unsigned char> Canvas::Png() const {
    // The final 0 tells SDL_image not to close the stream, which lives on Encode's stack.
    return Encode(_width, _height, _pixels, [](SDL_Surface* s, SDL_RWops* ops) { return IMG_SavePNG_RW(s, ops, 0); });
}

std::vector<unsigned char> Canvas::Jpeg(int quality) const {
    return Encode(_width, _height, _pixels,
                  [quality](SDL_Surface* s, SDL_RWops* ops) { return IMG_SaveJPG_RW(s, ops, 0, quality); });
}

}  // namespace velto::devserver
