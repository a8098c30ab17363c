#include "platform/gl/Font.h"

#include "platform/core/DataRoot.h"
#include "platform/store/TextFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <filesystem>

namespace eh::desktop
{

bool Font::Load(const std::string& path, float pixelHeight, std::string& error)
{
    // Far above any font the game ships (a few hundred KiB).
    constexpr std::size_t kMaxFontBytes = std::size_t{32} << 20;
    std::string bytes;
    std::string problem;
    if (ReadWholeFile(path, bytes, problem, kMaxFontBytes) != ReadResult::Read)
    {
        error = "cannot open font " + path + (problem.empty() ? "" : ": " + problem);
        return false;
    }
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    {
        error = "not a TrueType font: " + path;
        return false;
    }
    std::vector<stbtt_bakedchar> baked(kCount);
    std::vector<unsigned char> atlas(static_cast<size_t>(kAtlas * kAtlas));
    if (stbtt_BakeFontBitmap(data.data(), 0, pixelHeight, atlas.data(), kAtlas, kAtlas, kFirst,
                             kCount, baked.data()) == 0)
    {
        error = "font atlas too small for " + path;
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, pixelHeight);
    pixelHeight_ = pixelHeight;
    glyphs_.clear();
    for (const stbtt_bakedchar& c : baked)
    {
        glyphs_.push_back({static_cast<float>(c.x0), static_cast<float>(c.y0),
                           static_cast<float>(c.x1), static_cast<float>(c.y1), c.xoff, c.yoff,
                           c.xadvance});
    }
    atlas_ = std::move(atlas);
    return true;
}

std::vector<GlyphQuad> Font::Layout(const std::string& text, float size) const
{
    std::vector<GlyphQuad> quads;
    const float scale = size / pixelHeight_;
    float x = 0.0f;
    float baseline = ascent_ * scale;
    for (unsigned char ch : text)
    {
        if (ch == '\n')
        {
            x = 0.0f;
            baseline += size * 1.2f;
            continue;
        }
        if (ch < kFirst || ch >= kFirst + kCount)
            ch = '?';
        const Baked& g = glyphs_[static_cast<size_t>(ch - kFirst)];
        GlyphQuad quad;
        quad.min = {x + g.xoff * scale, baseline + g.yoff * scale};
        quad.max = quad.min + glm::vec2(g.x1 - g.x0, g.y1 - g.y0) * scale;
        quad.uvMin = glm::vec2(g.x0, g.y0) / static_cast<float>(kAtlas);
        quad.uvMax = glm::vec2(g.x1, g.y1) / static_cast<float>(kAtlas);
        quads.push_back(quad);
        x += g.advance * scale;
    }
    return quads;
}

float Font::Width(const std::string& text, float size) const
{
    float width = 0.0f;
    float line = 0.0f;
    const float scale = size / pixelHeight_;
    for (unsigned char ch : text)
    {
        if (ch == '\n')
        {
            line = 0.0f;
            continue;
        }
        if (ch < kFirst || ch >= kFirst + kCount)
            ch = '?';
        line += glyphs_[static_cast<size_t>(ch - kFirst)].advance * scale;
        width = std::max(width, line);
    }
    return width;
}

std::string Font::FindDefault()
{
    // The installed game carries its font; a build-tree run uses the system's.
    const std::string bundled = (DataRoot() / "fonts" / "DejaVuSans.ttf").string();
    for (const std::string& candidate :
         {bundled, std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
          std::string("/usr/share/fonts/TTF/DejaVuSans.ttf"),
          std::string("/usr/share/fonts/dejavu/DejaVuSans.ttf")})
    {
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return "";
}

} // namespace eh::desktop
