/*
 * Builds a fixed page of pictures and texts once, then writes it into a draw list as often as a
 * caller asks. The constructor makes the textures and runs the first layout, so a new fixture can
 * be drawn at once. Fill only reads that stored state, while Layout replaces the texts and leaves
 * the pictures alone.
 */
#pragma once
// A page like the app's lists: a title bar and 40 rows, each with a picture, a bold name and a coloured line.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextLayout.h"

namespace velto {

class PageFixture {
public:
    static constexpr int Width = 540, Height = 960, Rows = 40;
    static constexpr float RowHeight = 22, TitleHeight = 80;

    PageFixture() {
        for (int i = 0; i < Rows; ++i) {
            auto tex = std::make_shared<Texture>(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    uint8_t* p = &tex->pixels[(y * 64 + x) * 4];
                    // The cast keeps the low eight bits, so high columns of later rows wrap: x 63
                    // in row 39 gives 447, stored as 191.
                    p[0] = static_cast<uint8_t>(x * 4 + i * 5);
                    p[1] = static_cast<uint8_t>(y * 4);
                    p[2] = static_cast<uint8_t>(128 + i * 3);
                    p[3] = 255;
                }
            _pictures.push_back(tex);
        }
        Layout();
    }

    // Lays out every text again, as a page does when it first fills its rows.
    void Layout() {
        // Fill finds texts by position, so without this a second call would append new layouts and
        // the old ones would still be drawn.
        _texts.clear();
        _texts.push_back(TextLayout::Build(Text("REGULAR SEASON", 28, {Width, TitleHeight}, TextAnchor::MiddleCenter, true)));
        for (int i = 0; i < Rows; ++i) {
            char name[64], line[128];
            std::snprintf(name, sizeof name, "<b>Player Ñúñez %d</b>", i + 1);
            std::snprintf(line, sizeof line, "%d pts  <color=#E00024FF>%d.%d%%</color>  reb %d", 10 + i, 40 + i % 17, i % 10,
                          i % 13);
            _texts.push_back(TextLayout::Build(Text(name, 14, {200, RowHeight}, TextAnchor::MiddleLeft, false)));
            _texts.push_back(TextLayout::Build(Text(line, 13, {250, RowHeight}, TextAnchor::MiddleRight, false)));
        }
    }

    void Fill(DrawList& list) const {
        list.Clear();
        list.AddRect(Rect(0, Height - TitleHeight, Width, TitleHeight), Color::FromRGBA8(0x10, 0x20, 0x50));
        list.AddText(_texts[0], Vector2(0, Height - TitleHeight));
        list.PushClip(Rect(0, 0, Width, Height - TitleHeight));
        for (int i = 0; i < Rows; ++i) {
            // Y grows upwards: row 0 starts at 960 - 80 - 22 = 858 and row 39 at 0, so the rows
            // exactly fill the space below the title.
            const float y = Height - TitleHeight - (i + 1) * RowHeight;
            list.AddRect(Rect(0, y, Width, RowHeight), i % 2 ? Color(0.95f, 0.95f, 0.97f) : Color::White());
            list.AddTexture(_pictures[i], Rect(0, 0, 64, 64), Quad::FromRect(Rect(6, y + 1, 20, 20)));
            list.AddText(_texts[1 + i * 2], Vector2(34, y));
            // The 250-wide box starts at 284 and ends at 534, leaving a margin of 6 on the right,
            // like the picture's on the left.
            list.AddText(_texts[2 + i * 2], Vector2(Width - 256, y));
        }
        list.PopClip();
    }

private:
    static TextSettings Text(const char* text, int size, Vector2 box, TextAnchor anchor, bool white) {
        TextSettings s;
        s.text = text;
        s.fontSize = size;
        s.boxSize = box;
        s.alignment = anchor;
        s.wrap = false;
        s.color = white ? Color::White() : Color::FromRGBA8(0x20, 0x20, 0x20);
        return s;
    }

    std::vector<TexturePtr> _pictures;
    // The title comes first, then name and line for each row: row 3 uses entries 7 and 8.
    std::vector<std::shared_ptr<const TextLayout>> _texts;
};

}  // namespace velto
