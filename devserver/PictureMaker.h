#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto::devserver {

// An RGBA picture drawn with a few primitives; enough for logos, banners and photo stand-ins.
class Canvas {
public:
    Canvas(int width, int height, uint32_t rgb = 0xFFFFFF);

    int Width() const { return _width; }
    int Height() const { return _height; }

    void FillRect(int x, int y, int w, int h, uint32_t rgb);
    void FillCircle(int cx, int cy, int radius, uint32_t rgb);
    void VerticalGradient(uint32_t topRgb, uint32_t bottomRgb);
    // Block capitals and digits from a 5x7 grid, each cell `scale` pixels wide; other characters leave a gap.
    void DrawText(const std::string& text, int x, int y, int scale, uint32_t rgb);
    static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }
    void DrawTextCentered(const std::string& text, int cy, int scale, uint32_t rgb);

    // Encoded files; empty when the encoder fails.
    std::vector<unsigned char> Png() const;
    std::vector<unsigned char> Jpeg(int quality = 85) const;

private:
    void Put(int x, int y, uint32_t rgb);

    int _width, _height;
    std::vector<uint8_t> _pixels;  // RGBA, row by row
};

}  // namespace velto::devserver
