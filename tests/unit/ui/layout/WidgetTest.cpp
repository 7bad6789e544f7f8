/*
 * Checks text and image widgets by what they compute and what they draw. Each test puts a label or
 * picture at the centre of the fixture's canvas and changes its properties. It then asks the
 * widget directly for its runs, links or rectangle, or calls Draw(), which fills the shared
 * command list that the assertions read. Only the layout-reuse and fade tests step the engine.
 * Drawn positions are screen pixels with y up, so the centre of the 540 x 960 screen is (270,
 * 480).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransform.h"
#include "UiFixture.h"

namespace velto::test {
namespace {

class WidgetTest : public UiFixture {
protected:
    Text* MakeText(const std::string& text, Vector2 size = {400, 60}) {
        Node* n = Box(canvas, "Label", size);
        auto* t = n->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(text);
        return t;
    }
    // Without texture sizes the image gets no texture at all; the radial and fade tests use it
    // that way, while the region and aspect tests need real pixel sizes.
    Image* MakeImage(Vector2 size, int texW = 0, int texH = 0) {
        Node* n = Box(canvas, "Picture", size);
        auto* image = n->AddComponent<Image>();
        if (texW > 0) image->SetTexture(std::make_shared<Texture>(texW, texH));
        return image;
    }
    // The same list is filled each time. The filled-image test expects exactly one command after
    // every call, so a draw has to replace the previous commands, not add to them.
    DrawList& Draw() {
        CanvasRenderer::DrawCanvases(engine, list);
        return list;
    }
    // Area covered by the triangles of the first geometry command, in screen pixels.
    float GeometryArea() {
        for (const DrawCommand& c : list.Commands())
            if (auto* g = std::get_if<DrawGeometryCommand>(&c)) {
                float area = 0;
                // The indices are unsigned, so the bound is written as i + 2 < count; count - 2
                // would wrap around for an empty command. An incomplete last triple is skipped.
                for (uint32_t i = 0; i + 2 < g->indexCount; i += 3) {
                    // Indices count from the command's own first vertex, so firstVertex is added
                    // to each one before the lookup.
                    const Vector2 a = list.Vertices()[g->firstVertex + list.Indices()[g->firstIndex + i]].position;
                    const Vector2 b = list.Vertices()[g->firstVertex + list.Indices()[g->firstIndex + i + 1]].position;
                    const Vector2 c2 = list.Vertices()[g->firstVertex + list.Indices()[g->firstIndex + i + 2]].position;
                    // Half the cross product of two edges; fabs makes the winding irrelevant. Legs
                    // of 50 and 50 give 2500 / 2 = 1250. Overlapping triangles would count twice.
                    area += std::fabs((b.x - a.x) * (c2.y - a.y) - (c2.x - a.x) * (b.y - a.y)) / 2;
                }
                return area;
            }
        // No real area is negative, so a frame without a geometry command fails the comparison
        // instead of passing as an empty shape.
        return -1;
    }

    // Holds the result of the latest Draw(); call that before GeometryArea() or the area is that
    // of an earlier state.
    DrawList list;
};

TEST_F(WidgetTest, RichTextTagsBecomeStyledRunsAndUnknownTagsStayVisible) {
    Text* text = MakeText("<color=#E00024FF>61.5%</color> <color=#0000FF>read</color> <color=red>Won</color> "
                          "<b>Final</b> <i>OT</i> <size=30>Big</size> <blink>x</blink>");
    text->SetWrap(false);
    // Returns the first run containing the piece, so each piece must occur only once in the label.
    // It asks for Layout() on every call, which is why the lookup after SetColor sees the new
    // colour. Null means no run matched, hence the ASSERT before a result is first used.
    auto find = [&](const std::string& piece) -> const TextRun* {
        for (const TextRun& r : text->Layout()->Runs())
            if (r.text.find(piece) != std::string::npos) return &r;
        return nullptr;
    };
    ASSERT_TRUE(find("61.5%"));
    EXPECT_EQ(find("61.5%")->color, Color::FromRGBA8(0xE0, 0x00, 0x24, 0xFF));
    ASSERT_TRUE(find("read"));
    EXPECT_EQ(find("read")->color, Color::FromRGBA8(0, 0, 0xFF));
    ASSERT_TRUE(find("Won"));
    EXPECT_EQ(find("Won")->color.r, 1.f);
    EXPECT_EQ(find("Won")->color.g, 0.f);
    ASSERT_TRUE(find("Final"));
    EXPECT_EQ(find("Final")->face, FontFace::Bold);
    ASSERT_TRUE(find("OT"));
    EXPECT_EQ(find("OT")->face, FontFace::Italic);
    ASSERT_TRUE(find("Big"));
    EXPECT_EQ(find("Big")->size, 30);
    // The match needs both tags and the x in a single run: an unknown tag must not split the text.
    EXPECT_TRUE(find("<blink>x</blink>")) << "an unknown tag is shown as written";
    EXPECT_EQ(text->PlainText(), "61.5% read Won Final OT Big <blink>x</blink>");

    // The layout's own colour applies outside colour tags.
    text->SetColor(Color(0, 1, 0));
    EXPECT_EQ(find("Final")->color, Color(0, 1, 0));
}

TEST_F(WidgetTest, TextIsShapedAgainOnlyWhenTextSizeColourOrBoxChange) {
    Text* text = MakeText("Standings");
    text->Layout();
    // The count is taken after a first Layout(), so the initial build is part of the baseline.
    const uint64_t builds = text->LayoutBuildCount();
    Draw();
    engine.Step(1 / 60.0);
    text->GetNode()->Transform().SetAnchoredPosition({30, -40});
    Draw();
    EXPECT_EQ(text->LayoutBuildCount(), builds) << "drawing, stepping and moving reuse the layout";

    text->SetText("Schedule");
    Draw();
    EXPECT_EQ(text->LayoutBuildCount(), builds + 1);
    text->SetFontSize(24);
    // Two setters before one Draw() cost one build, not two: the setters only mark the layout as
    // stale and the next use rebuilds it.
    text->SetColor(Color(1, 0, 0));
    Draw();
    EXPECT_EQ(text->LayoutBuildCount(), builds + 2);
    text->GetNode()->Transform().SetSizeDelta({200, 60});
    Draw();
    EXPECT_EQ(text->LayoutBuildCount(), builds + 3);
}

TEST_F(WidgetTest, BestFitShrinksToTheBoxAndCanBeSwitchedOff) {
    Text* text = MakeText("A headline far too long for this little box", {120, 30});
    text->SetFontSize(40);
    text->SetBestFitSizes(8, 40);
    text->SetBestFit(true);
    // ShownFontSize() is the size after fitting, while the size set above stays at 40 and comes
    // back once best fit is off.
    EXPECT_LT(text->ShownFontSize(), 40);
    EXPECT_TRUE(text->Layout()->Fits());
    text->SetBestFit(false);
    EXPECT_EQ(text->ShownFontSize(), 40);
}

TEST_F(WidgetTest, LinkUnderAScreenPointIsFound) {
    Text* text = MakeText("Tickets: <link=https://league.example/tickets>buy here</link> today", {500, 40});
    text->SetWrap(false);
    const auto& layout = text->Layout();
    ASSERT_EQ(layout->Links().size(), 1u);
    const Rect linkRect = layout->Links()[0].rects.at(0);
    // Box-local to screen: the label is centred on the screen.
    const Rect r = text->GetNode()->Transform().GetRect();
    // The 500 x 40 box has its lower-left corner at (-250, -20) from its centre, which puts the
    // origin at (20, 460) on the screen.
    const Vector2 origin(kWidth / 2.f + r.x, kHeight / 2.f + r.y);
    EXPECT_EQ(text->LinkAt(origin + linkRect.Center()), "https://league.example/tickets");
    // Two pixels from the box's left edge lies the plain text before the link, at the same height
    // as the link.
    EXPECT_EQ(text->LinkAt(origin + Vector2(2, linkRect.Center().y)), "");
}

TEST_F(WidgetTest, FilledImagesDrawOnlyTheirFilledPart) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect local;   // expected quad relative to the rectangle's lower-left corner
        Rect region;  // expected texture region
    };
    // The quad and the texture region must be cut on the same side. For OriginRight at 0.25 the
    // quad starts at 100 - 25 = 75 and the region at 200 - 50 = 150; cutting only the quad would
    // squeeze the whole picture into it.
    const Case cases[] = {
        {FillMethod::Horizontal, Image::OriginLeft, 0.25f, {0, 0, 25, 100}, {0, 0, 50, 400}},
        {FillMethod::Horizontal, Image::OriginRight, 0.25f, {75, 0, 25, 100}, {150, 0, 50, 400}},
        {FillMethod::Vertical, Image::OriginBottom, 0.5f, {0, 0, 100, 50}, {0, 0, 200, 200}},
        {FillMethod::Vertical, Image::OriginTop, 0.5f, {0, 50, 100, 50}, {0, 200, 200, 200}},
    };
    Image* image = MakeImage({100, 100}, 200, 400);
    image->SetImageType(ImageType::Filled);
    const Vector2 corner(kWidth / 2.f - 50, kHeight / 2.f - 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        Draw();
        ASSERT_EQ(list.Commands().size(), 1u);
        const auto& q = std::get<DrawQuadCommand>(list.Commands()[0]);
        EXPECT_EQ(q.quad, Quad::FromRect(Rect(corner.x + c.local.x, corner.y + c.local.y, c.local.width, c.local.height)));
        EXPECT_EQ(q.region, c.region);
    }
    image->SetFillAmount(0);
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(WidgetTest, RadialFillSweepsItsShareOfTheRectangle) {
    Image* image = MakeImage({100, 100});
    image->SetImageType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    // The hand turns by angle; on a square every eighth of a turn covers an eighth of the area.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f}) {
        SCOPED_TRACE(amount);
        image->SetFillAmount(amount);
        Draw();
        // At 0.125 the expected area is 1250 square pixels; the tolerance of 1 absorbs float
        // rounding.
        EXPECT_NEAR(GeometryArea(), 10000 * amount, 1);
    }
    // Clockwise from the bottom edge, a quarter turn covers the lower-left quarter.
    image->SetFillAmount(0.25f);
    Draw();
    for (const Vertex& v : list.Vertices()) {
        EXPECT_LE(v.position.x, kWidth / 2.f + 1e-3f);
        EXPECT_LE(v.position.y, kHeight / 2.f + 1e-3f);
    }
    image->SetFillAmount(1);
    Draw();
    // A full circle is drawn as a plain quad, with no geometry command, so GeometryArea() would
    // return -1 here; the loop above stops at 0.875.
    EXPECT_TRUE(std::holds_alternative<DrawQuadCommand>(list.Commands().at(0)));

    // The loading bar's amount is clamped: more than full stays full, nonsense is empty.
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1);
    image->SetFillAmount(-2);
    EXPECT_EQ(image->FillAmount(), 0);
    // NaN compares false with every number, so a clamp made only of comparisons can let it
    // through; it has to end up as 0.
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->FillAmount(), 0);
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(WidgetTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Image* image = MakeImage({100, 100}, 200, 100);
    EXPECT_EQ(image->DrawnRect(), Rect(-50, -50, 100, 100));
    image->SetPreserveAspect(true);
    // The sprite is 2:1, so the width of 100 limits it: the height becomes 50, centred from -25 to
    // 25.
    EXPECT_EQ(image->DrawnRect(), Rect(-50, -25, 100, 50));
    image->GetNode()->Transform().SetSizeDelta({300, 100});
    // Now the height of 100 is the limit: the width is 200, leaving 50 free on either side of the
    // 300 wide box.
    EXPECT_EQ(image->DrawnRect(), Rect(-100, -50, 200, 100));
    // The sprite covers the whole texture with its pivot in the centre.
    EXPECT_EQ(image->GetSprite()->rect, Rect(0, 0, 200, 100));
    EXPECT_EQ(image->GetSprite()->pivot, Vector2(0.5f, 0.5f));
}

TEST_F(WidgetTest, CrossFadesChangeTheDrawnColourOverTime) {
    Image* image = MakeImage({100, 100});
    image->SetColor(Color(1, 1, 1, 0.8f));
    image->CrossFadeAlpha(0, 1.0f);
    engine.Step(0.5);
    // The fade multiplies the image's own alpha: halfway through, 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(image->DrawnColor().a, 0.4f, 0.05f);
    engine.Step(0.6);
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0);
    EXPECT_TRUE(Draw().Empty()) << "a faded-out picture draws nothing";

    // A duration of 0 applies at once, with no engine step. The last argument leaves alpha out, so
    // the tint keeps the 0 reached by the fade before.
    image->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1), 0, false);
    EXPECT_EQ(image->FadeTint(), Color(0.5f, 0.5f, 0.5f, 0)) << "without alpha the faded alpha stays";
    EXPECT_EQ(image->GetColor(), Color(1, 1, 1, 0.8f)) << "the layout's colour is never changed by fades";
}

}  // namespace
}  // namespace velto::test
