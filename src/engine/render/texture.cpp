/*
 * Keeps a texture's pixels on the CPU and brings a copy on the renderer up to date when it is
 * asked for. The factories create the pixels or share those of an earlier load; later changes only
 * set stale flags, which Gpu acts on at the next draw. Pixels can be shared between textures and
 * the decoded cache, so in-place writes go through OwnPixels. The renderer's generation tells
 * whether a stored SDL texture still exists, because a destroyed renderer takes its textures with
 * it.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

// Weak pointers let a texture die with its last user; the expired entry stays until the next Load
// of that path replaces it.
std::map<std::string, std::weak_ptr<Texture>>& LoadCache() {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    return cache;
}

// Decoded asset images, kept for the process: a texture made again after its last user let it
// go (an effect, a block) shares these pixels instead of finding, reading and decoding the file.
// Keyed by the asset folders too, so that another folder never sees these pixels. Never written
// through: a texture copies the pixels it shares before its first write.
std::map<std::string, std::shared_ptr<Image>>& DecodedCache() {
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

Texture::~Texture() { ReleaseGpu(); }

void Texture::ReleaseGpu() {
    if (!gpu_) return;
    // A renderer destroyed meanwhile freed the texture already.
    Renderer* r = Renderer::Current();
    // The handle is only touched while the renderer that made it is current. The renderer is told
    // first, since draws still queued may refer to the texture.
    if (r && r->generation() == gpuRenderer_) {
        r->ReleasingTexture(gpu_);
        SDL_DestroyTexture(gpu_);
    }
    gpu_ = nullptr;
    gpuRenderer_ = 0;
}

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
    // The product is taken in size_t so that large sizes do not overflow int. A 2 x 3 image needs
    // exactly 24 bytes; later code indexes the pixels by width and height without checking again.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::Error("Texture '" + name + "': the image is empty or its pixels do not match its size");
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->image_ = std::make_shared<Image>(std::move(image));
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::FromEncoded(std::span<const uint8_t> bytes, std::string name) {
    auto image = DecodeImage(bytes);
    if (!image) {
        Log::Error("Texture '" + name + "' could not be decoded");
        return nullptr;
    }
    return FromImage(std::move(*image), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::string& resourcePath) {
    auto& cache = LoadCache();
    // Looks for a live texture first, then for decoded pixels, and reads the file last. A failed
    // load is stored in neither cache, so the next call searches again.
    if (auto it = cache.find(resourcePath); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    std::string name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    // "ui/ball.png" is named "ball"; a dot in first place is kept, so ".png" stays whole.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    const std::string key = Paths::AssetsDir() + '\n' + Paths::GeneratedAssetsDir() + '\n' + resourcePath;
    auto& decoded = DecodedCache();
    std::shared_ptr<Texture> t;
    if (auto it = decoded.find(key); it != decoded.end()) {
        // The pixels are shared until one of their users writes to them.
        t.reset(new Texture());
        t->image_ = it->second;
        t->name_ = name;
    } else {
        // An image file, even where a data file of the same name lies beside it.
        auto image = Resources::LoadImage(resourcePath);
        if (!image) {
            Log::Error("Texture: no image asset '" + resourcePath + "'");
            return nullptr;
        }
        t = FromImage(std::move(*image), name);
        // From here the cache holds a reference too, so the first SetPixel on this texture copies
        // the pixels and leaves the cached ones as decoded.
        if (t) decoded[key] = t->image_;
    }
    if (t) cache[resourcePath] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill, std::string name) {
    // Checked before the allocation below, where a negative size cast to size_t would ask for a
    // huge buffer.
    if (width <= 0 || height <= 0) {
        Log::Error("Texture '" + name + "': size must be positive");
        return nullptr;
    }
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    const uint8_t px[4] = {Byte(fill.r), Byte(fill.g), Byte(fill.b), Byte(fill.a)};
    for (size_t i = 0; i < image.rgba.size(); i += 4) std::copy(px, px + 4, image.rgba.begin() + long(i));
    return FromImage(std::move(image), std::move(name));
}

void Texture::SetFilterMode(FilterMode mode) {
    if (mode == filter_) return;
    filter_ = mode;
    filterStale_ = true;
}

bool Texture::SetImage(Image image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::Error("Texture '" + name_ + "': the image is empty or its pixels do not match its size");
        return false;
    }
    // A new Image replaces the old one instead of overwriting it, so others sharing the old pixels
    // keep them. Gpu notices a changed size by itself.
    image_ = std::make_shared<Image>(std::move(image));
    gpuStale_ = true;
    plainWhite_ = -1;
    return true;
}

Image& Texture::OwnPixels() {
    // Must run before every in-place write; a reference taken from image_ earlier could still
    // point at the shared pixels.
    if (image_.use_count() > 1) image_ = std::make_shared<Image>(*image_);
    return *image_;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    Image& image = OwnPixels();
    // Rows are stored from the top while y counts from the bottom: in an 8 x 4 image, (2, 0) lies
    // in row 3, at byte (3 * 8 + 2) * 4 = 104.
    size_t i = (size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4;
    image.rgba[i] = Byte(c.r);
    image.rgba[i + 1] = Byte(c.g);
    image.rgba[i + 2] = Byte(c.b);
    image.rgba[i + 3] = Byte(c.a);
    // Only marks the copy: many SetPixel calls between two draws cost a single upload of the whole
    // image.
    gpuStale_ = true;
    plainWhite_ = -1;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_->width || y >= image_->height) return Color::Clear();
    size_t i = (size_t(image_->height - 1 - y) * size_t(image_->width) + size_t(x)) * 4;
    return Color::FromBytes(image_->rgba[i], image_->rgba[i + 1], image_->rgba[i + 2], image_->rgba[i + 3]);
}

bool Texture::plainWhite() const {
    if (plainWhite_ < 0) {
        // The scan runs once per change of the pixels and its result is kept as 0 or 1. An empty
        // image needs its own test, as all_of is true for an empty range.
        plainWhite_ = !image_->rgba.empty() &&
                      std::all_of(image_->rgba.begin(), image_->rgba.end(), [](uint8_t b) { return b == 255; });
    }
    return plainWhite_ == 1;
}

SDL_Texture* Texture::Gpu(Renderer& r) {
    if (gpu_ && gpuRenderer_ != r.generation()) {
        gpu_ = nullptr;  // made on a renderer that is gone
        gpuStale_ = true;
    plainWhite_ = -1;
    }
    // An SDL texture cannot change its size, so it is released here and made anew below.
    if (gpu_ && (gpuWidth_ != image_->width || gpuHeight_ != image_->height)) ReleaseGpu();
    if (!gpu_) {
        gpu_ = SDL_CreateTexture(r.sdl(), r.textureFormat(), SDL_TEXTUREACCESS_STATIC, image_->width, image_->height);
        if (!gpu_) {
            Log::Error("Texture '" + name_ + "': " + SDL_GetError());
            return nullptr;
        }
        gpuRenderer_ = r.generation();
        gpuWidth_ = image_->width;
        gpuHeight_ = image_->height;
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        // A new texture has neither pixels nor scale mode yet, so both steps below have to run
        // whatever the flags said before.
        gpuStale_ = filterStale_ = true;
    }
    if (gpuStale_) {
        r.ReleasingTexture(gpu_);  // queued draws must see the old pixels
        if (r.textureFormat() == SDL_PIXELFORMAT_RGBA32) {
            SDL_UpdateTexture(gpu_, nullptr, image_->rgba.data(), image_->width * 4);
        } else {
            // A software renderer blends fastest from its target's own format.
            std::vector<uint8_t> pixels(image_->rgba.size());
            // The buffer and both pitches count four bytes per pixel, so the renderer's format has
            // to be a 32-bit one.
            SDL_ConvertPixels(image_->width, image_->height, SDL_PIXELFORMAT_RGBA32, image_->rgba.data(), image_->width * 4,
                              r.textureFormat(), pixels.data(), image_->width * 4);
            SDL_UpdateTexture(gpu_, nullptr, pixels.data(), image_->width * 4);
        }
        gpuStale_ = false;
    }
    if (filterStale_) {
        // Software renderers sample the nearest texel, in blits as in their triangles.
        const bool linear = filter_ != FilterMode::Point && !r.software();
        SDL_SetTextureScaleMode(gpu_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        filterStale_ = false;
    }
    return gpu_;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // Only a rect with neither width nor height means the whole texture; one with a single zero
    // side is kept as given. The size has to be read before the texture is moved away below.
    if (texture && rect.width <= 0 && rect.height <= 0) rect = {0, 0, float(texture->width()), float(texture->height())};
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // size() divides by this value, so zero or less becomes 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    if (s->texture) s->name = s->texture->name();
    return s;
}

}  // namespace engine
