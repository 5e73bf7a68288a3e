#pragma once
// Fonts over SDL_ttf, and the TextMesh component. Fonts are found by path at run time; the
// default is Nanum Gothic from the Debian package fonts-nanum (Korean and Latin).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/texture.hpp"
#include "engine/resources.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    int size() const { return size_; }
    int lineSkip() const;
    TTF_Font* ttf() const { return font_; }

    // UTF-8 text, lines split at '\n', as white pixels with coverage in alpha; lines aligned
    // within the widest one, lineSpacing times the font's line skip apart. Null when empty.
    std::optional<Image> RenderText(std::string_view text, TextAlignment alignment, float lineSpacing) const;

private:
    friend class FontLibrary;
    Font(TTF_Font* font, std::string path, int size) : font_(font), path_(std::move(path)), size_(size) {}
    TTF_Font* font_;
    std::string path_;
    int size_;
};

class FontLibrary {
public:
    // Nanum Gothic when installed; empty otherwise (one error naming fonts-nanum is logged).
    static std::string DefaultFontPath();
    // Overrides the default font; empty restores the search.
    static void SetDefaultFontPath(std::string path);
    // Shared by (path, size); an empty path means the default. Null when the font cannot be
    // opened (one error per path is logged).
    static std::shared_ptr<Font> Get(const std::string& path, int size);
    // Drops the cache (fonts still held elsewhere stay open).
    static void Clear();
};

class TextMesh : public Drawable {
public:
    std::string text;          // UTF-8, '\n' breaks lines
    std::string font;          // path; empty: the default font
    float characterSize = 1;   // a pixel of the rendered text is characterSize / 10 world units
    int fontSize = 0;          // pixels; 0: 16
    Color color = Color::White();  // a tint: changing it does not render the text again
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1;

    void Draw(RenderContext& context) override;

private:
    void Rebuild();
    std::shared_ptr<Texture> texture_;
    // What texture_ shows.
    std::string builtText_, builtFont_;
    int builtSize_ = -1;
    TextAlignment builtAlignment_ = TextAlignment::Left;
    float builtSpacing_ = 1;
    bool built_ = false;
};

}  // namespace engine
