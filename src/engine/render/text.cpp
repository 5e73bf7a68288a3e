/*
 * Turns strings into textured quads. TextMesh::Draw compares its fields with the values its
 * texture was built from and calls Rebuild when one differs; Rebuild takes a font from
 * FontLibrary, has it render the lines into one white image and puts that into the texture.
 * FontLibrary keeps opened fonts and failed paths in one process-wide state without a lock, so
 * calls from several threads need their own ordering. When no font or image can be had, the mesh
 * has no texture and Draw adds nothing.
 */
#include "engine/render/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/log.hpp"

namespace engine {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kPackageHint = " (the Nanum fonts come with the Debian package fonts-nanum)";
constexpr int kDefaultFontSize = 16;

struct FontState {
    std::string defaultOverride;
    bool missingLogged = false;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    std::set<std::string> failed;  // paths already reported
};

FontState& State() {
    static FontState s;
    return s;
}

// SDL_ttf stays initialised for the process: fonts held anywhere must stay valid to close.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- Font

Font::~Font() {
    // TTF_CloseFont needs a running SDL_ttf, so after a shutdown of the library the handle is left
    // alone.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::lineSkip() const { return TTF_FontLineSkip(font_); }

std::optional<Image> Font::RenderText(std::string_view text, TextAlignment alignment, float lineSpacing) const {
    std::vector<std::string> lines;
    // Splitting yields at least one line, even for empty text, and a trailing '\n' adds an empty
    // last one: "a\n" becomes "a" and "". The '\r' of a Windows line end is dropped so that it is
    // not drawn as a glyph.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        std::string line(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> rendered(lines.size(), nullptr);
    int width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // SDL_ttf reports an error for text of zero width. The line keeps its null surface but
        // still takes up its step in the height.
        if (lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, lines[i].c_str(), white);
        if (!s) {
            Log::Error(std::string("Text: cannot render '") + lines[i] + "': " + TTF_GetError());
            continue;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) continue;
        rendered[i] = rgba;
        width = std::max(width, rgba->w);
    }
    // At least one pixel, so a zero or negative spacing cannot make the height shrink with more
    // lines. A line skip of 20 with a spacing of 1.5 gives a step of 30; three lines are then 60
    // pixels plus the font's height.
    const int step = std::max(1, int(std::lround(float(lineSkip()) * lineSpacing)));
    const int height = step * int(lines.size() - 1) + TTF_FontHeight(font_);
    std::optional<Image> out;
    // The width stays 0 when no line produced pixels, and the result is then null.
    if (width > 0 && height > 0) {
        // White everywhere; glyph coverage in alpha, so that a tint colours the text exactly.
        Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255)};
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            int x0 = alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Center ? (width - s->w) / 2 : width - s->w;
            int y0 = int(i) * step;
            SDL_LockSurface(s);
            for (int y = 0; y < s->h && y0 + y < height; ++y) {
                if (y0 + y < 0) continue;
                const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
                uint8_t* dst = image.rgba.data() + (size_t(y0 + y) * size_t(width) + size_t(x0)) * 4;
                // Overlapping lines (spacing below 1) keep the stronger coverage.
                for (int x = 0; x < s->w; ++x) dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
            }
            SDL_UnlockSurface(s);
        }
        out = std::move(image);
    }
    // Surfaces are freed here whether or not an image was made, so an earlier return would leak
    // them.
    for (SDL_Surface* s : rendered)
        if (s) SDL_FreeSurface(s);
    return out;
}

// ---------------------------------------------------------------- FontLibrary

std::string FontLibrary::DefaultFontPath() {
    FontState& s = State();
    // The override is returned unchecked; a wrong path shows up in Get when the font fails to
    // open.
    if (!s.defaultOverride.empty()) return s.defaultOverride;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kDefaultFont, ec)) return kDefaultFont;
    if (!s.missingLogged) {
        s.missingLogged = true;
        Log::Error(std::string("Text: the default font ") + kDefaultFont + " is missing; text is not drawn" + kPackageHint);
    }
    return {};
}

void FontLibrary::SetDefaultFontPath(std::string path) { State().defaultOverride = std::move(path); }

std::shared_ptr<Font> FontLibrary::Get(const std::string& path, int size) {
    FontState& s = State();
    // The default path and size are filled in before the key is made, so an empty path and the
    // default's full path share one entry, as do sizes 0 and 16.
    std::string file = path.empty() ? DefaultFontPath() : path;
    if (file.empty()) return nullptr;
    if (size <= 0) size = kDefaultFontSize;
    auto key = std::make_pair(file, size);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    // A failure counts for the path at every size and is not tried again until Clear; sizes
    // already in the cache are still found above.
    if (s.failed.count(file) || !EnsureTtf()) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) {
        s.failed.insert(file);
        Log::Error("Text: cannot open the font " + file + ": " + TTF_GetError() + "; text is not drawn" + kPackageHint);
        return nullptr;
    }
    // The constructor is private to Font and this friend, which std::make_shared could not reach.
    std::shared_ptr<Font> font(new Font(f, file, size));
    s.cache.emplace(key, font);
    return font;
}

// Forgetting the failures as well lets a font installed since then be tried again, and a missing
// one be reported again. The default override stays.
void FontLibrary::Clear() {
    FontState& s = State();
    s.cache.clear();
    s.failed.clear();
    s.missingLogged = false;
}

// ---------------------------------------------------------------- TextMesh

void TextMesh::Rebuild() {
    const int px = fontSize > 0 ? fontSize : kDefaultFontSize;
    // The inputs are recorded before rendering, so a failed build counts as built and is not
    // repeated at every draw, only after one of them changes.
    built_ = true;
    builtText_ = text;
    builtFont_ = font;
    builtSize_ = px;
    builtAlignment_ = alignment;
    builtSpacing_ = lineSpacing;
    // Empty text skips the font lookup, so it logs nothing even where no font is installed.
    std::shared_ptr<Font> f = text.empty() ? nullptr : FontLibrary::Get(font, px);
    std::optional<Image> image = f ? f->RenderText(text, alignment, lineSpacing) : std::nullopt;
    if (!image) {
        texture_.reset();
    } else if (texture_) {
        texture_->SetImage(std::move(*image));
    } else {
        texture_ = Texture::FromImage(std::move(*image), "TextMesh " + name());
    }
}

void TextMesh::Draw(RenderContext& context) {
    // Compared in its resolved form, as Rebuild stores it: switching fontSize from 0 to 16 renders
    // nothing again.
    const int px = fontSize > 0 ? fontSize : kDefaultFontSize;
    if (!built_ || text != builtText_ || font != builtFont_ || px != builtSize_ || alignment != builtAlignment_ ||
        lineSpacing != builtSpacing_)
        Rebuild();
    if (!texture_) return;

    const float unit = characterSize / 10.f;
    const float w = float(texture_->width()) * unit, h = float(texture_->height()) * unit;
    // MiddleRight is 5, so column 2 and row 1: x0 = -w and top = h / 2, which puts the origin at
    // the middle of the right edge. This relies on the enum's order, three anchors to a row.
    const int column = int(anchor) % 3, row = int(anchor) / 3;  // left/center/right, upper/middle/lower
    const float x0 = -w * 0.5f * float(column);
    const float top = h * 0.5f * float(row);
    static constexpr std::array<int, 6> kQuad{0, 1, 2, 2, 1, 3};
    SDL_Vertex* out = context.AddTriangles(texture_.get(), 4, kQuad);
    if (!out) return;
    const Affine2D m = context.ObjectToPixels(transform());
    const SDL_Color c = ToSdlColor(color);
    // Vertex order: bottom-left, bottom-right, top-left, top-right.
    const std::array<Vec2, 4> corners{Vec2{x0, top - h}, Vec2{x0 + w, top - h}, Vec2{x0, top}, Vec2{x0 + w, top}};
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 1}, SDL_FPoint{1, 1}, SDL_FPoint{0, 0}, SDL_FPoint{1, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.Apply(corners[size_t(i)]);
        out[i] = {{p.x, p.y}, c, uv[size_t(i)]};
    }
}

}  // namespace engine
