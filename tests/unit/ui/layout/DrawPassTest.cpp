/*
 * Checks what the canvas renderer emits for small node trees. Tests build nodes under the
 * fixture's canvas, have the renderer refill one shared draw list and compare a short text trace
 * of its commands, in which a picture is known by its red byte. Where the trace says too little,
 * they read the commands the latest trace left in the list, so a trace has to come first. Group
 * rules are asked of CanvasGroup directly, and the last test reads back a pixel from a headless
 * renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTransform.h"
#include "UiFixture.h"

namespace velto::test {
namespace {

class DrawPassTest : public UiFixture {
protected:
    Image* Picture(Node* parent, const std::string& name, Color color, Vector2 size = {100, 100}) {
        Node* n = Box(parent, name, size);
        auto* image = n->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    // The list as a compact trace: "Q<red byte>" per quad, "C[...]" clips, "A.." alphas.
    std::string Trace() {
        // Each call refills the list, so a trace shows the tree as it stands now, and
        // list.Commands() can be inspected afterwards.
        CanvasRenderer::DrawCanvases(engine, list);
        std::string out;
        for (const DrawCommand& c : list.Commands()) {
            if (auto* q = std::get_if<DrawQuadCommand>(&c))
                out += "Q" + std::to_string(Color::ToByte(q->color.r)) + " ";
            else if (std::holds_alternative<PushClipCommand>(c))
                out += "C[ ";
            else if (std::holds_alternative<PopClipCommand>(c))
                out += "] ";
            else if (auto* a = std::get_if<PushAlphaCommand>(&c))
                out += "A" + std::to_string(static_cast<int>(std::lround(a->alpha * 100))) + "( ";
            else if (std::holds_alternative<PopAlphaCommand>(c))
                out += ") ";
        }
        return out;
    }

    // The red byte is a picture's label. It survives the trip through a float colour, so Red(3)
    // comes back as Q3.
    static Color Red(uint8_t r) { return Color::FromRGBA8(r, 0, 0); }

    DrawList list;
};

TEST_F(DrawPassTest, SiblingOrderWithInactiveAndCollapsedSubtreesLeftOut) {
    Image* a = Picture(canvas, "A", Red(1));
    Picture(a->GetNode(), "AChild", Red(2));
    Picture(canvas, "B", Red(3));
    Image* collapsed = Picture(canvas, "Collapsed", Red(4));
    Picture(collapsed->GetNode(), "UnderCollapsed", Red(5));
    // Zero height flattens this node and what hangs below it, so neither Q4 nor Q5 is drawn.
    collapsed->GetNode()->Transform().SetLocalScale({1, 0, 1});
    Picture(canvas, "Inactive", Red(6))->GetNode()->SetActive(false);
    Image* disabled = Picture(canvas, "Disabled", Red(7));
    // Disabling the component silences this one graphic; the node stays active, so its child still
    // draws as Q8.
    disabled->SetEnabled(false);
    Picture(disabled->GetNode(), "UnderDisabled", Red(8));

    EXPECT_EQ(Trace(), "Q1 Q2 Q3 Q8 ");
    EXPECT_TRUE(UiTransform::IsCollapsed(*collapsed->GetNode()->Child(0)));

    // Raising a prompt-like object to the end puts it on top.
    a->GetNode()->SetAsLastSibling();
    EXPECT_EQ(Trace(), "Q3 Q8 Q1 Q2 ");
}

TEST_F(DrawPassTest, MasksClipTheirChildrenAndGroupsScopeAlpha) {
    Image* viewport = Picture(canvas, "Viewport", Red(1), {200, 100});
    viewport->GetNode()->AddComponent<Mask>();
    Picture(viewport->GetNode(), "Row", Red(2), {300, 50});
    Image* panel = Picture(canvas, "Panel", Red(3));
    auto* group = panel->GetNode()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    Picture(panel->GetNode(), "Inside", Red(4));

    // The mask's own graphic comes before its clip opens, while the panel's group wraps both its
    // own graphic and its child.
    EXPECT_EQ(Trace(), "Q1 C[ Q2 ] A50( Q3 Q4 ) ");
    const auto& clip = std::get<PushClipCommand>(list.Commands()[1]);
    EXPECT_EQ(clip.rect, Rect(kWidth / 2.f - 100, kHeight / 2.f - 50, 200, 100));

    viewport->GetNode()->GetComponent<Mask>()->SetShowMaskGraphic(false);
    // At zero alpha the group drops out whole, without even a push and pop pair.
    group->SetAlpha(0);
    EXPECT_EQ(Trace(), "C[ Q2 ] ");

    // Hit-testing sees the clip of the mask, and the hidden mask graphic still catches taps.
    std::vector<std::string> seen;
    // The walk still visits Panel and Inside, although their zero alpha keeps them out of the draw
    // list. The star marks graphics inside a clip, which the mask's own graphic is not.
    CanvasRenderer::ForEachDrawn(*canvas, [&](const CanvasRenderer::Visit& v) {
        seen.push_back(v.graphic->Name() + (v.clipped ? "*" : ""));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Viewport", "Row*", "Panel", "Inside"}));
}

TEST_F(DrawPassTest, CanvasGroupsDecideRaycastsInteractionAndAlphaDownTheTree) {
    Node* outer = Box(canvas, "Outer", {100, 100});
    Node* inner = Box(outer, "Inner", {100, 100});
    Node* leaf = Box(inner, "Leaf", {100, 100});
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*leaf));

    outerGroup->SetBlocksRaycasts(false);
    outerGroup->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(*leaf));
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*leaf));
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*canvas));

    innerGroup->SetIgnoreParentGroups(true);
    // The inner group now cuts off what lies above it: the outer refusals no longer count, and
    // only its own alpha of 0.5 is left.
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*leaf));
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(*leaf));
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
    innerGroup->SetEnabled(false);
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(*leaf)) << "a disabled group has no say";
}

TEST_F(DrawPassTest, RotationsAboutXAndYForeshortenAndEdgeOnDrawsNothing) {
    Image* card = Picture(canvas, "Card", Red(1), {100, 80});
    card->GetNode()->Transform().SetLocalRotation({60, 0, 0});
    Trace();
    auto quad = std::get<DrawQuadCommand>(list.Commands()[0]).quad;
    // Corner 0 to 1 runs along the height and 0 to 3 along the width. Tilted by 60 degrees about
    // X, 80 shrinks to 80 * cos 60 = 40 while the width stays 100.
    EXPECT_NEAR(quad.corners[1].y - quad.corners[0].y, 40, 1e-3);
    EXPECT_NEAR(quad.corners[3].x - quad.corners[0].x, 100, 1e-3);

    card->GetNode()->Transform().SetLocalRotation({0, 60, 0});
    Trace();
    quad = std::get<DrawQuadCommand>(list.Commands()[0]).quad;
    EXPECT_NEAR(quad.corners[3].x - quad.corners[0].x, 50, 1e-3);

    card->GetNode()->Transform().SetLocalRotation({0, 90, 0});
    // At 90 degrees the width is zero: nothing is drawn, and the centre point is no hit although
    // the node still sits there.
    EXPECT_EQ(Trace(), "");
    EXPECT_TRUE(UiTransform::IsCollapsed(*card->GetNode()));
    EXPECT_FALSE(UiTransform::ContainsScreenPoint(*card->GetNode(), {kWidth / 2.f, kHeight / 2.f}));
}

TEST_F(DrawPassTest, CanvasesDrawBySortOrderThenSceneOrder) {
    Picture(canvas, "Page", Red(1));
    Node* overlay = engine.ActiveScene().CreateRoot("Overlay");
    overlay->AddComponent<Canvas>();
    Picture(overlay, "Prompt", Red(2));
    Node* loose = engine.ActiveScene().CreateRoot("NotACanvas");
    Picture(loose, "Ignored", Red(3));
    engine.Step(1 / 60.0);
    // Equal sort orders fall back to scene order. Q3 is absent because no canvas stands above its
    // node.
    EXPECT_EQ(Trace(), "Q1 Q2 ");

    overlay->GetComponent<Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(Trace(), "Q2 Q1 ");
}

TEST_F(DrawPassTest, HeadlessFrameIsDrawnOnlyWhenSomethingChanged) {
    auto renderer = Renderer::CreateHeadless(kWidth, kHeight);
    ASSERT_TRUE(renderer);
    ui->SetRenderer(renderer.get());
    Image* image = Picture(canvas, "Square", Color(1, 0, 0));
    engine.Step(1 / 60.0);
    // The checks below are relative to this count, so it does not matter how many frames the first
    // step drew.
    const uint64_t drawn = ui->FramesDrawn();
    ASSERT_GE(drawn, 1u);

    engine.Step(1 / 60.0);
    engine.Step(1 / 60.0);
    EXPECT_EQ(ui->FramesDrawn(), drawn);

    image->SetColor(Color(0, 0, 1));
    engine.Step(1 / 60.0);
    EXPECT_EQ(ui->FramesDrawn(), drawn + 1);
    const Texture shot = renderer->Screenshot();
    // The square is centred, so the middle pixel shows its colour. Pixels take four bytes each,
    // row after row, and the cast widens the product before it indexes the array.
    const uint8_t* centre = &shot.pixels[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[2], 255);
    // The renderer is local to this test while ui belongs to the fixture, so the pointer has to be
    // cleared before the renderer is destroyed.
    ui->SetRenderer(nullptr);
}

}  // namespace
}  // namespace velto::test
