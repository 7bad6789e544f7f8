/*
 * Lays out short texts and compares lines, runs, positions and sizes with widths and heights
 * measured from the same fonts. Most tests fill a settings object through the fixture, build a
 * layout from it and read the result back, using LineTexts where the line breaks matter. Box
 * widths are derived from measured text, so a change of font moves the input and the expectation
 * together. Positions are in box space with y growing upwards. The last test covers the cache that
 * sits in front of building.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/render/TextLayoutCache.h"

namespace velto {
namespace {

// Measured with the real DejaVu fonts, so expectations come from the font, not from constants.
class TextLayoutTest : public ::testing::Test {
protected:
    FontCache& fonts = FontCache::Default();

    // The default size matches the one in Settings below; a test that lays out at another size or
    // face has to pass it here as well, or the widths will not agree.
    int W(const std::string& text, int size = 20, FontFace face = FontFace::Regular) {
        return fonts.Width(face, size, text);
    }
    // Taken from the regular face and used as the height of one line at that size.
    int Skip(int size = 20) { return fonts.Metrics(FontFace::Regular, size).lineSkip; }

    // Everything not set here keeps its default, and tests rely on that: wrapping and rich text
    // are on unless a test turns them off.
    static TextSettings Settings(std::string text, Vector2 box, int size = 20) {
        TextSettings s;
        s.text = std::move(text);
        s.fontSize = size;
        s.boxSize = box;
        return s;
    }

    static std::vector<std::string> LineTexts(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.Lines()) {
            std::string text;
            // A line owns a contiguous range of the layout's shared run list, so joining that
            // range gives the visible text. An empty line yields "", which keeps its place in the
            // result.
            for (size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) text += layout.Runs()[r].text;
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(TextLayoutTest, FontsAreAvailableWithoutAWindow) {
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Italic, FontFace::BoldItalic})
        EXPECT_NE(fonts.Get(face, 20), nullptr);
    EXPECT_GT(W("Standings"), 0);
    // Different widths show that bold is really another font and not the regular one handed out
    // again.
    EXPECT_GT(W("Standings", 20, FontFace::Bold), W("Standings"));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndDropsTheSpaceAtTheBreak) {
    // One unit of slack keeps "alpha beta" off the exact limit, while the box stays too narrow for
    // "gamma" to follow.
    const float box = static_cast<float>(W("alpha beta")) + 1;
    auto layout = TextLayout::Build(Settings("alpha beta gamma", {box, 200}));
    EXPECT_EQ(LineTexts(*layout), (std::vector<std::string>{"alpha beta", "gamma"}));
    EXPECT_TRUE(layout->Fits());
    for (const auto& line : layout->Lines()) EXPECT_LE(line.width, box);
}

TEST_F(TextLayoutTest, WithoutWrappingALineOverflowsTheBox) {
    // The height leaves ample room for one line, so the width alone makes Fits false.
    auto s = Settings("alpha beta gamma", {50, 200});
    s.wrap = false;
    auto layout = TextLayout::Build(s);
    ASSERT_EQ(layout->Lines().size(), 1u);
    EXPECT_EQ(layout->Lines()[0].width, W("alpha beta gamma"));
    EXPECT_FALSE(layout->Fits());
}

TEST_F(TextLayoutTest, LineBreaksInTheText) {
    const struct {
        const char* in;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a", ""}},
        {"  indented", {"  indented"}},
        {"tab\there", {"tab here"}},
    };
    // The box is large enough that only the break characters split lines. "\r\n" counts as one
    // break, a trailing break opens an empty last line, and a tab becomes a single space.
    for (const auto& c : cases) EXPECT_EQ(LineTexts(*TextLayout::Build(Settings(c.in, {500, 500}))), c.lines) << c.in;
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsBrokenBetweenLetters) {
    const std::string word(40, 'a');
    // Room for five letters, so the forty come out as eight lines of "aaaaa".
    const float box = static_cast<float>(W("aaaaa")) + 1;
    auto layout = TextLayout::Build(Settings(word, {box, 1000}));
    const auto lines = LineTexts(*layout);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += lines[i];
        EXPECT_LE(layout->Lines()[i].width, box);
        // The last line holds whatever remains and may be shorter, so it is left out of this
        // check.
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i], "aaaaa");
        }
    }
    // No letter may be lost or repeated at a break.
    EXPECT_EQ(joined, word);
}

TEST_F(TextLayoutTest, BreakingNeverSplitsALetter) {
    std::string word;
    // The letter takes two bytes in UTF-8, so twelve of them make 24 bytes and a break at an odd
    // offset would cut one in half.
    for (int i = 0; i < 12; ++i) word += "Ä";
    auto layout = TextLayout::Build(Settings(word, {static_cast<float>(W("ÄÄÄ")) + 1, 1000}));
    std::string joined;
    for (const auto& line : LineTexts(*layout)) {
        EXPECT_EQ(line.size() % 2, 0u) << "a two-byte letter was cut";
        // An even length alone would not notice a line that starts in the middle of a letter, so
        // each pair of bytes is compared.
        for (size_t i = 0; i < line.size(); i += 2) EXPECT_EQ(line.substr(i, 2), "Ä");
        joined += line;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(TextLayoutTest, ALongUnbrokenTextInATinyBoxStillLaysOut) {
    const std::string hostile(5000, 'W');
    // With zero width no letter fits, yet each line must still take one, or the layout would never
    // advance through the text.
    auto layout = TextLayout::Build(Settings(hostile, {0, 10}));
    EXPECT_EQ(layout->Lines().size(), hostile.size());  // one letter per line when nothing fits
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheBox) {
    const float boxW = 200, boxH = 100;
    const float w = static_cast<float>(W("Hi")), h = static_cast<float>(Skip());
    const struct {
        TextAnchor anchor;
        float x, top;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, boxH},
        {TextAnchor::UpperCenter, (boxW - w) / 2, boxH},
        {TextAnchor::UpperRight, boxW - w, boxH},
        {TextAnchor::MiddleLeft, 0, boxH - (boxH - h) / 2},
        {TextAnchor::MiddleCenter, (boxW - w) / 2, boxH - (boxH - h) / 2},
        {TextAnchor::MiddleRight, boxW - w, boxH - (boxH - h) / 2},
        {TextAnchor::LowerLeft, 0, h},
        {TextAnchor::LowerCenter, (boxW - w) / 2, h},
        {TextAnchor::LowerRight, boxW - w, h},
    };
    for (const auto& c : cases) {
        auto s = Settings("Hi", {boxW, boxH});
        s.alignment = c.anchor;
        auto layout = TextLayout::Build(s);
        ASSERT_EQ(layout->Runs().size(), 1u);
        EXPECT_FLOAT_EQ(layout->Runs()[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout->Lines()[0].top, c.top) << static_cast<int>(c.anchor);
        // The baseline lies one ascent below the top of the line, whatever the anchor.
        EXPECT_FLOAT_EQ(layout->Runs()[0].baseline, c.top - fonts.Metrics(FontFace::Regular, 20).ascent);
    }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
    auto s = Settings("wide line here\nx", {300, 100});
    s.alignment = TextAnchor::UpperRight;
    auto layout = TextLayout::Build(s);
    ASSERT_EQ(layout->Lines().size(), 2u);
    // Each line is a single run, so the run index equals the line index here. The short line
    // starts further right because its own width is subtracted, not that of the widest line.
    EXPECT_FLOAT_EQ(layout->Runs()[0].x, 300 - W("wide line here"));
    EXPECT_FLOAT_EQ(layout->Runs()[1].x, 300 - W("x"));
}

TEST_F(TextLayoutTest, LineSpacingSeparatesLinesButNotAfterTheLast) {
    auto s = Settings("one\ntwo\nthree", {300, 300});
    s.lineSpacing = 1.5f;
    auto layout = TextLayout::Build(s);
    const float h = static_cast<float>(Skip());
    ASSERT_EQ(layout->Lines().size(), 3u);
    EXPECT_FLOAT_EQ(layout->Lines()[0].top - layout->Lines()[1].top, 1.5f * h);
    EXPECT_FLOAT_EQ(layout->Lines()[1].top - layout->Lines()[2].top, 1.5f * h);
    // Three lines have two gaps, so the height is 1.5h + 1.5h + h = 4h; spacing after the last
    // line would make it 4.5h.
    EXPECT_FLOAT_EQ(layout->PreferredHeight(), 1.5f * h * 2 + h);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    const struct {
        const char* text;
        Vector2 box;
    } cases[] = {
        {"REGULAR SEASON", {160, 60}},
        {"Western Conference Finals game four", {180, 90}},
        {"x", {40, 30}},
    };
    for (const auto& c : cases) {
        auto s = Settings(c.text, c.box, 14);
        s.bestFit = true;
        s.minSize = 8;
        s.maxSize = 60;
        auto layout = TextLayout::Build(s);
        const int size = layout->FontSize();
        EXPECT_TRUE(layout->Fits()) << c.text;
        // A size at either end of the range could be the result of clamping and would prove
        // nothing, so the boxes must be chosen to land strictly between 8 and 60. Only then does
        // failing to fit at one size more show that the largest was taken.
        ASSERT_GT(size, 8) << c.text;
        ASSERT_LT(size, 60) << c.text;
        auto bigger = Settings(c.text, c.box, size + 1);
        EXPECT_FALSE(TextLayout::Build(bigger)->Fits()) << c.text << " also fits at " << size + 1;
    }
}

TEST_F(TextLayoutTest, BestFitStaysInItsRange) {
    auto s = Settings("A rather long headline that cannot fit", {30, 10}, 14);
    s.bestFit = true;
    s.minSize = 9;
    s.maxSize = 30;
    EXPECT_EQ(TextLayout::Build(s)->FontSize(), 9);  // nothing fits: the smallest allowed
    s.text = ".";
    s.boxSize = {500, 500};
    EXPECT_EQ(TextLayout::Build(s)->FontSize(), 30);  // everything fits: the largest allowed
    s.minSize = 40;  // a reversed range is read the right way round
    // maxSize is still 30 from above, so 40 and 30 are read as 30 to 40, and the dot fits at 40.
    EXPECT_EQ(TextLayout::Build(s)->FontSize(), 40);
}

TEST_F(TextLayoutTest, PreferredSizeIsUnwrappedWidthAndWrappedHeightAtTheOwnSize) {
    const std::string text = "alpha beta gamma";
    // A height of 5 cannot hold the two wrapped lines, which shows that the preferred height is
    // not cut to the box.
    auto s = Settings(text, {static_cast<float>(W("alpha beta")) + 1, 5});
    auto layout = TextLayout::Build(s);
    EXPECT_FLOAT_EQ(layout->PreferredWidth(), W(text));
    EXPECT_FLOAT_EQ(layout->PreferredHeight(), 2.f * Skip());

    s.bestFit = true;  // best fit shrinks what is drawn, not what the text asks for
    s.minSize = 4;
    s.maxSize = 20;
    auto fitted = TextLayout::Build(s);
    // The upper limit equals the text's own size, so a smaller result means the low box forced it
    // down, while the preferred sizes below are still measured at 20.
    EXPECT_LT(fitted->FontSize(), 20);
    EXPECT_FLOAT_EQ(fitted->PreferredWidth(), W(text));
    EXPECT_FLOAT_EQ(fitted->PreferredHeight(), 2.f * Skip());

    // Empty text has no lines at all, unlike "a\n", whose last line is empty but counted.
    auto empty = TextLayout::Build(Settings("", {100, 100}));
    EXPECT_TRUE(empty->Lines().empty());
    EXPECT_EQ(empty->PreferredWidth(), 0);
    EXPECT_EQ(empty->PreferredHeight(), 0);
}

TEST_F(TextLayoutTest, RichTextStylesBecomeRuns) {
    auto s = Settings("<size=40>Big</size> <b>bold</b> <color=#E00024FF>red</color>", {800, 200});
    s.color = Color::White();
    auto layout = TextLayout::Build(s);
    ASSERT_EQ(layout->Lines().size(), 1u);
    const auto& runs = layout->Runs();
    // Three styled pieces and the two spaces between them, which are runs 1 and 3 in the text's
    // own style.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Big");
    EXPECT_EQ(runs[0].size, 40);
    EXPECT_EQ(runs[2].text, "bold");
    EXPECT_EQ(runs[2].face, FontFace::Bold);
    EXPECT_EQ(runs[2].width, W("bold", 20, FontFace::Bold));
    EXPECT_EQ(runs[4].color, Color::FromRGBA8(0xE0, 0x00, 0x24, 0xFF));
    EXPECT_EQ(runs[1].color, Color::White());
    // One baseline for the line; the line is as tall as its largest font.
    for (const auto& run : runs) EXPECT_EQ(run.baseline, runs[0].baseline);
    EXPECT_EQ(layout->Lines()[0].height, Skip(40));
    // Runs touch: each starts where the one before it ends, even where size or face changes.
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_FLOAT_EQ(runs[i].x, runs[i - 1].x + runs[i - 1].width);
}

TEST_F(TextLayoutTest, WithRichTextOffTagsAreText) {
    auto s = Settings("<b>x</b>", {500, 100});
    s.richText = false;
    EXPECT_EQ(LineTexts(*TextLayout::Build(s)), std::vector<std::string>{"<b>x</b>"});
}

TEST_F(TextLayoutTest, LinksReportTheirRectanglesForTaps) {
    auto layout = TextLayout::Build(Settings("Read <link=https://league.example/story>the story</link> now", {800, 100}));
    ASSERT_EQ(layout->Links().size(), 1u);
    const TextLink& link = layout->Links()[0];
    EXPECT_EQ(link.id, "https://league.example/story");
    ASSERT_EQ(link.rects.size(), 1u);
    // The rectangle begins after "Read " with its space and covers the link's text alone.
    EXPECT_FLOAT_EQ(link.rects[0].x, W("Read "));
    EXPECT_FLOAT_EQ(link.rects[0].width, W("the story"));
    // Compares addresses: LinkAt returns a pointer to the entry in this layout's own list, not to
    // a copy.
    EXPECT_EQ(layout->LinkAt(link.rects[0].Center()), &link);
    EXPECT_EQ(layout->LinkAt({2, link.rects[0].Center().y}), nullptr);  // over "Read"
    EXPECT_EQ(layout->LinkAt({link.rects[0].Center().x, link.rects[0].y - 5}), nullptr);

    // A wrapped link has a rectangle on each of its lines.
    auto wrapped = TextLayout::Build(
        Settings("go <link=a>first second</link>", {static_cast<float>(W("go first")) + 1, 200}));
    // The box holds "go first" but not "second", so the link continues on a second line and still
    // counts as one link.
    ASSERT_EQ(wrapped->Links().size(), 1u);
    EXPECT_EQ(wrapped->Links()[0].rects.size(), 2u);
    EXPECT_EQ(wrapped->LinkAt(wrapped->Links()[0].rects[1].Center()), &wrapped->Links()[0]);
}

TEST_F(TextLayoutTest, CacheRebuildsOnlyWhenSettingsChange) {
    TextLayoutCache cache;
    auto s = Settings("Standings", {200, 40});
    const auto first = cache.Get(s);
    EXPECT_EQ(cache.Get(s), first);
    EXPECT_EQ(cache.BuildCount(), 1u);
    // A colour moves no glyph but is stored in the runs, so it needs a new layout like any other
    // setting.
    s.color = Color(1, 0, 0, 1);
    const auto second = cache.Get(s);
    EXPECT_NE(second, first);
    EXPECT_NE(second->Id(), first->Id());
    EXPECT_EQ(cache.BuildCount(), 2u);
    s.text = "Schedule";
    cache.Get(s);
    s.fontSize = 30;
    cache.Get(s);
    // One build each for the initial settings, the colour, the text and the font size; the
    // repeated request added none.
    EXPECT_EQ(cache.BuildCount(), 4u);
}

}  // namespace
}  // namespace velto
