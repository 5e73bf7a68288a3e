#pragma once
// Textures (pixels kept on the CPU, uploaded lazily to the current renderer) and sprites.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math.hpp"
#include "engine/resources.hpp"

struct SDL_Texture;

namespace engine {

class Renderer;

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null (logged) when the image is empty or its pixel count does not match.
    static std::shared_ptr<Texture> FromImage(Image image, std::string name = {});
    // Encoded bytes in any format SDL_image reads (PNG, ...).
    static std::shared_ptr<Texture> FromEncoded(std::span<const uint8_t> bytes, std::string name = {});
    // An asset path relative to Paths::AssetsDir(); the same texture while someone holds it.
    static std::shared_ptr<Texture> Load(const std::string& resourcePath);
    // A width x height texture filled with one colour.
    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear(), std::string name = {});

    int width() const { return image_->width; }
    int height() const { return image_->height; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);

    // Pixels, rows top to bottom.
    const Image& image() const { return *image_; }
    // Replaces the pixels (the size may change); the GPU copy follows at the next draw.
    bool SetImage(Image image);
    // (x, y) from the bottom-left corner, as texture coordinates run.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;

    // The texture on renderer r, created or refreshed on demand; null on failure.
    SDL_Texture* Gpu(Renderer& r);
    // Every pixel opaque white (a stretched white square draws as a plain fill).
    bool plainWhite() const;

private:
    Texture() = default;
    void ReleaseGpu();
    // The pixels to write: copied first while another texture or the decoded cache shares them.
    Image& OwnPixels();

    std::shared_ptr<Image> image_ = std::make_shared<Image>();
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    SDL_Texture* gpu_ = nullptr;
    uint64_t gpuRenderer_ = 0;  // Renderer::generation() that owns gpu_
    int gpuWidth_ = 0, gpuHeight_ = 0;
    bool gpuStale_ = true;
    bool filterStale_ = true;
    mutable int plainWhite_ = -1;  // unknown until asked, after each change of the pixels
};

// A rectangle of a texture drawn with a pivot at a given pixel density.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;                // pixels, origin at the texture's bottom-left corner
    Vec2 pivot{0.5f, 0.5f};   // normalised within rect
    float pixelsPerUnit = 100;
    // Slicing border in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    std::string name;

    // The whole texture when rect is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // Size in world units.
    Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

}  // namespace engine
