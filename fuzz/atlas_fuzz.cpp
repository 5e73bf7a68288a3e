// Atlas descriptions (UiAtlas/<name>.json): parsed, made into an atlas over a small texture, and
// each sprite drawn the three ways a sprite widget draws it.
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/render/texture.hpp"
#include "support/fuzz_env.hpp"
#include "widgets/sprite.hpp"

// The first two bytes choose the draw settings and the rest is the description; text the parser
// refuses ends the run before the sprite is touched. The sprite and texture are static, built once
// after fuzz::Engine() and reused by later inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    static widgets::UISprite* sprite = engine::SceneObject::Create("Sprite")->AddComponent<widgets::UISprite>();
    static auto texture = engine::Texture::Create(64, 32);

    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const uint8_t amount = in.Byte();
    const std::string text = in.Rest();
    std::vector<widgets::UISpriteData> sprites;
    if (!widgets::UIAtlas::ParseDescription(text, sprites)) return 0;
    auto atlas = widgets::UIAtlas::Create("Fuzz", texture, sprites);
    atlas->GetListOfSprites();

    sprite->SetAtlas(atlas);
    // The settings share the bits of one byte: mode 166 gives type 166 % 3 = 1, fill direction 41
    // % 5 = 1, flip 5 % 4 = 1 and invert on.
    sprite->SetType(widgets::UIBasicSprite::Type(mode % 3));
    sprite->SetFillDirection(widgets::UIBasicSprite::FillDirection((mode >> 2) % 5));
    sprite->SetFlip(widgets::UIBasicSprite::Flip((mode >> 5) % 4));
    sprite->SetInvert(mode & 0x80);
    sprite->SetFillAmount(float(amount) / 255.f);
    widgets::UIGeometry geometry;
    for (size_t i = 0; i < sprites.size() && i < 16; ++i) {
        sprite->SetSpriteName(sprites[i].name);
        atlas->GetSprite(sprites[i].name);
        sprite->MakePixelPerfect();
        geometry.Clear();
        sprite->OnFill(geometry);
        // Requested widths run from -16 to 239; amounts below 16 ask for a negative one.
        sprite->SetDimensions(int(amount) - 16, 40);
        geometry.Clear();
        sprite->OnFill(geometry);
    }
    // The static sprite outlives this input, so its atlas is dropped here.
    sprite->SetAtlas(std::shared_ptr<widgets::UIAtlas>());
    return 0;
}
