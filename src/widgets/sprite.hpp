#pragma once
// Atlases and the widgets that draw a texture: sprites from an atlas, plain textures.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.hpp"
#include "widgets/widget.hpp"

namespace widgets {

// One sprite of an atlas, in texture pixels with the origin at the texture's top-left corner
// (as image tools draw them). Borders and padding are left, bottom, right, top.
struct UISpriteData {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    int paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;
    bool hasBorder() const { return borderLeft || borderBottom || borderRight || borderTop; }
    bool hasPadding() const { return paddingLeft || paddingBottom || paddingRight || paddingTop; }
};

// A texture and the named rectangles in it. Loaded from the resources "UiAtlas/<name>" (the PNG)
// and "UiAtlas/<name>" JSON (the same path with the extension .json):
//   {"sprites":[{"name":"btn","x":0,"y":0,"w":64,"h":32,"border":[l,b,r,t],"padding":[l,b,r,t]}]}
// "border" and "padding" may be left out.
class UIAtlas {
public:
    // Cached by name; null (logged once) when the PNG or the description is missing or broken.
    static std::shared_ptr<UIAtlas> Load(const std::string& name);
    // An atlas made in code (tests, generated art); not cached.
    static std::shared_ptr<UIAtlas> Create(std::string name, std::shared_ptr<engine::Texture> texture,
                                           std::vector<UISpriteData> sprites);
    // Parses the JSON description; false (logged) when it is malformed.
    static bool ParseDescription(std::string_view json, std::vector<UISpriteData>& out, std::string* error = nullptr);
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    const std::vector<UISpriteData>& sprites() const { return sprites_; }
    const UISpriteData* GetSprite(std::string_view spriteName) const;
    std::vector<std::string> GetListOfSprites() const;

private:
    std::string name_;
    std::shared_ptr<engine::Texture> texture_;
    std::vector<UISpriteData> sprites_;
    std::map<std::string, size_t, std::less<>> index_;
};

// What sprites and textures share: how the rectangle is filled with the image.
class UIBasicSprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    enum class Flip { Nothing, Horizontally, Vertically, Both };

    Type type() const { return type_; }
    void SetType(Type t);
    FillDirection fillDirection() const { return fillDirection_; }
    void SetFillDirection(FillDirection d);
    // 0..1 of the image shown. Horizontal fills from the left, vertical from the bottom,
    // radial clockwise (90: about the bottom-left corner from the top edge; 180: about the
    // bottom centre from the left; 360: about the centre from the top); invert reverses it.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool invert() const { return invert_; }
    void SetInvert(bool invert);
    Flip flip() const { return flip_; }
    void SetFlip(Flip f);
    // Sliced: whether the middle of the nine slices is drawn.
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fill);

protected:
    // The image to draw: outer rectangle and its borders in texture pixels (origin bottom-left),
    // padding in pixels; the texture's size normalises the coordinates.
    struct Source {
        Rect outer;
        float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
        float paddingLeft = 0, paddingBottom = 0, paddingRight = 0, paddingTop = 0;
        Vec2 textureSize{1, 1};
    };
    void FillFrom(const Source& source, UIGeometry& geometry);

private:
    Type type_ = Type::Simple;
    FillDirection fillDirection_ = FillDirection::Radial360;
    float fillAmount_ = 1;
    bool invert_ = false;
    Flip flip_ = Flip::Nothing;
    bool fillCenter_ = true;
};

// A sprite of an atlas. An atlas keeps its texture, so the texture changes only with the atlas.
class UISprite : public UIBasicSprite {
public:
    UISprite() { textureFollowsChanges_ = true; }
    const std::shared_ptr<UIAtlas>& atlas() const { return atlas_; }
    void SetAtlas(std::shared_ptr<UIAtlas> atlas);
    // Loads (cached) the atlas "UiAtlas/" + name.
    void SetAtlas(const std::string& atlasName);
    const std::string& spriteName() const { return spriteName_; }
    void SetSpriteName(std::string name);
    // The sprite's data, or null (logged once per atlas and name) when it is missing.
    const UISpriteData* GetAtlasSprite() const;
    bool isValid() const { return GetAtlasSprite() != nullptr; }

    std::shared_ptr<engine::Texture> mainTexture() const override;
    void OnFill(UIGeometry& geometry) override;
    // The sprite's pixel size with its padding.
    void MakePixelPerfect() override;

private:
    std::shared_ptr<UIAtlas> atlas_;
    std::string spriteName_;
};

// A whole texture, or the part of it inside uvRect (0..1, origin bottom-left).
class UITexture : public UIBasicSprite {
public:
    UITexture() { textureFollowsChanges_ = true; }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<engine::Texture> texture);
    Rect uvRect() const { return uvRect_; }
    void SetUVRect(Rect uv);
    // Sliced border in texture pixels: left, bottom, right, top.
    void SetBorder(float left, float bottom, float right, float top);

    std::shared_ptr<engine::Texture> mainTexture() const override { return texture_; }
    void OnFill(UIGeometry& geometry) override;
    // The texture's pixel size times the uv rectangle.
    void MakePixelPerfect() override;

private:
    std::shared_ptr<engine::Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
    float border_[4] = {0, 0, 0, 0};
};

}  // namespace widgets
