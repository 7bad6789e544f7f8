#pragma once
// A picture view: a sprite (usually a whole downloaded texture, pivot at the centre) tinted by the colour,
// optionally keeping the sprite's aspect inside the rectangle, or filled partly: horizontally, vertically or
// radially by a fill amount in [0, 1]. Without a sprite it draws its rectangle in the colour.

#include "engine/core/FieldTraits.h"
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace velto {

VELTO_ENUM(ImageType, Simple, Filled)
VELTO_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic, public ILayoutElement {
public:
    // Fill origins: horizontal 0 = left, 1 = right; vertical 0 = bottom, 1 = top;
    // radial 0 = bottom, 1 = right, 2 = top, 3 = left.
    static constexpr int OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1;

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite);
    // A sprite spanning the whole texture with its pivot at the centre.
    void SetTexture(TexturePtr texture) { SetSprite(Sprite::FromTexture(std::move(texture))); }

    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    ImageType GetImageType() const { return _imageType; }
    void SetImageType(ImageType type);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    // In [0, 1] even when a layout wrote something else.
    float FillAmount() const { return _fillAmount >= 0 ? (_fillAmount <= 1 ? _fillAmount : 1.f) : 0.f; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    // Where the picture lands inside the rectangle (local units), after preserving the aspect.
    Rect DrawnRect() const;

    void Draw(const DrawContext& context) override;

    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }

private:
    void DrawRadial(const DrawContext& context, const Rect& local, Color color);

    SpritePtr _sprite;
    bool _preserveAspect = false;
    ImageType _imageType = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;

    VELTO_COMPONENT(Image, Graphic,
                    FIELDS(_sprite, _preserveAspect, _imageType, _fillMethod, _fillAmount, _fillOrigin, _fillClockwise),
                    METHODS(SetFillAmount, SetPreserveAspect, SetNativeSize));
};

}  // namespace velto
