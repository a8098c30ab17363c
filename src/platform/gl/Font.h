#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh::desktop
{

/// A glyph quad in pixels with its atlas coordinates.
struct GlyphQuad
{
    glm::vec2 min, max;     ///< screen pixels, y down
    glm::vec2 uvMin, uvMax; ///< atlas
};

/// ASCII text baked from a TrueType file into one alpha atlas.
class Font
{
public:
    /// Loads and bakes `path` at `pixelHeight`. Returns false (with `error`) when the file is
    /// missing or unreadable.
    bool Load(const std::string& path, float pixelHeight, std::string& error);
    bool Loaded() const { return !atlas_.empty(); }

    /// Quads for `text` at `size` pixels with its top-left corner at the origin (y down).
    std::vector<GlyphQuad> Layout(const std::string& text, float size) const;
    float Width(const std::string& text, float size) const;

    const std::vector<unsigned char>& Atlas() const { return atlas_; }
    int AtlasSize() const { return kAtlas; }
    float BakedHeight() const { return pixelHeight_; }

    /// The font the game carries (fonts/ of the data root), else the first found among the usual
    /// Debian locations, else "".
    static std::string FindDefault();

private:
    static constexpr int kAtlas = 1024;
    static constexpr int kFirst = 32;
    static constexpr int kCount = 95;
    struct Baked
    {
        float x0, y0, x1, y1; ///< atlas pixels
        float xoff, yoff, advance;
    };
    std::vector<unsigned char> atlas_;
    std::vector<Baked> glyphs_;
    float pixelHeight_ = 48.0f;
    float ascent_ = 0.0f;
};

} // namespace eh::desktop
