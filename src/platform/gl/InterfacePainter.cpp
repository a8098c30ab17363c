#include "platform/gl/InterfacePainter.h"

#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Png.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextWrap.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <vector>

namespace eh::desktop
{
namespace
{

const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main()
{
    vUv = aUv;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform int uMode;
uniform vec2 uSize;
uniform float uRadius;
uniform float uSoft;
uniform float uInner;
out vec4 fragColor;
void main()
{
    if (uMode == 1)
    {
        fragColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vUv).r);
        return;
    }
    if (uMode == 2 || uMode == 3)
    {
        float d = length(vUv - vec2(0.5)) * 2.0;
        float aa = 2.0 / max(uSize.x, 1.0);
        float edge = 1.0 - smoothstep(1.0 - aa * 2.0, 1.0, d);
        if (uMode == 3)
            edge *= smoothstep(uInner - aa * 2.0, uInner, d);
        fragColor = vec4(uColor.rgb, uColor.a * edge);
        return;
    }
    if (uMode == 5 || uMode == 6)
    {
        // Rounded box by its distance field; uSoft blurs the edge for shadows.
        vec2 p = (vUv - vec2(0.5)) * uSize;
        vec2 halfSize = uSize * 0.5 - vec2(uSoft);
        float r = min(uRadius, min(halfSize.x, halfSize.y));
        vec2 q = abs(p) - halfSize + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float alpha = 1.0 - smoothstep(-uSoft, uSoft, d);
        if (uInner > 0.0)
            alpha *= smoothstep(-uInner - 1.0, -uInner, d);
        vec4 paint = uMode == 6 ? texture(uAtlas, vUv) * uColor : uColor;
        fragColor = vec4(paint.rgb, paint.a * alpha);
        return;
    }
    if (uMode == 7)
    {
        // An icon drawn over a clear background: its colours are weighted by their cover,
        // rows run bottom up.
        vec4 icon = texture(uAtlas, vec2(vUv.x, 1.0 - vUv.y));
        fragColor = vec4(icon.rgb / max(icon.a, 0.001), icon.a) * uColor;
        return;
    }
    fragColor = uColor;
}
)";

/// Item pictures are drawn, not loaded: the icon of the item's prop, or a coloured disc with
/// its name on it.
constexpr std::string_view kItemPictures = "items/";
/// How long an item takes from the room to its slot.
constexpr double kFlightSeconds = 0.75;

/// `rect` grown or shrunk about its centre by an object's scale (the aiming dot's two looks).
glm::vec4 Scaled(glm::vec4 rect, glm::vec3 scale)
{
    const glm::vec2 size = glm::vec2(rect.z, rect.w) * glm::vec2(scale);
    const glm::vec2 centre = glm::vec2(rect.x, rect.y) + glm::vec2(rect.z, rect.w) * 0.5f;
    return {centre - size * 0.5f, size};
}

// The fragment shader's ways of filling a quad.
constexpr int kModeFlat = 0;
constexpr int kModeText = 1;
constexpr int kModeDisc = 2;
constexpr int kModeRing = 3;
constexpr int kModeRounded = 5;
constexpr int kModePicture = 6;
constexpr int kModeIcon = 7;

/// The warm colour of selection and focus.
constexpr glm::vec4 kAccent(1.0f, 0.86f, 0.42f, 1.0f);

/// Pictures read from files (level thumbnails, key art), beside the scenes.
constexpr std::string_view kFilePictures = "pictures/";

/// An item's picture name as words ("wheel_key": "wheel key").
std::string Spaced(std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

glm::vec4 Shade(glm::vec4 color, float factor)
{
    return {glm::vec3(color) * factor, color.a};
}

} // namespace

InterfacePainter::~InterfacePainter()
{
    if (flat_.id)
    {
        flat_.Destroy();
        glDeleteTextures(1, &fontTexture_);
        for (const auto& [name, texture] : pictures_)
            glDeleteTextures(1, &texture);
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteBuffers(1, &quadVbo_);
    }
}

bool InterfacePainter::Init(bool gles, std::string& error)
{
    if (!flat_.Build(kFlatVertex, kFlatFragment, gles, error))
        return false;
    const std::string fontPath = Font::FindDefault();
    if (fontPath.empty() || !font_.Load(fontPath, 48.0f, error))
    {
        if (error.empty())
            error = "no DejaVu font found (install fonts-dejavu-core)";
        return false;
    }
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasSize(), font_.AtlasSize(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_.Atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void InterfacePainter::Begin(glm::ivec2 drawable)
{
    const glm::vec2 screen(drawable);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat_.id);
    // The world leaves its last map's unit active (the post effects reset it only on the high
    // tier); the atlas and pictures are read from unit 0.
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(flat_.Uniform("uProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::ortho(0.0f, screen.x, 0.0f, screen.y)));
}

void InterfacePainter::Quad(glm::vec4 rect, glm::vec4 color, int mode)
{
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    const float quad[] = {x0, y0, 0, 1, x1, y0, 1, 1, x1, y1, 1, 0,
                          x0, y0, 0, 1, x1, y1, 1, 0, x0, y1, 0, 0};
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), mode);
    glUniform2f(flat_.Uniform("uSize"), rect.z, rect.w);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void InterfacePainter::RoundedBox(glm::vec4 rect, glm::vec4 color, float radius, float soft,
                                  float edge)
{
    glUniform1f(flat_.Uniform("uRadius"), radius);
    glUniform1f(flat_.Uniform("uSoft"), soft);
    glUniform1f(flat_.Uniform("uInner"), edge);
    Quad(rect, color, kModeRounded);
}

void InterfacePainter::Disc(glm::vec4 rect, glm::vec4 color, float inner)
{
    const float side = std::min(rect.z, rect.w);
    const glm::vec4 square(rect.x + (rect.z - side) * 0.5f, rect.y + (rect.w - side) * 0.5f, side,
                           side);
    glUniform1f(flat_.Uniform("uInner"), inner);
    Quad(square, color, inner > 0.0f ? kModeRing : kModeDisc);
}

void InterfacePainter::Shape(glm::vec4 box, glm::vec4 color, const UiLook& look, float scale)
{
    const float radius = look.cornerRadius * scale;
    if (look.shadow)
    {
        // A soft shadow below and a little down, as if the panel floats over the room.
        const float soft = 12.0f * scale;
        const glm::vec4 shadow(box.x - soft, box.y - soft - 6.0f * scale, box.z + 2 * soft,
                               box.w + 2 * soft);
        const glm::vec4 dark(0.0f, 0.0f, 0.0f, 0.45f * color.a);
        if (look.shape == UiShape::Disc)
            Disc(shadow, dark * glm::vec4(1, 1, 1, 0.7f), 0.0f);
        else
            RoundedBox(shadow, dark, radius + soft, soft, 0.0f);
    }
    switch (look.shape)
    {
    case UiShape::Box:
        Quad(box, color, kModeFlat);
        break;
    case UiShape::Rounded:
        RoundedBox(box, color, radius, 0.75f, 0.0f);
        if (look.outline > 0.0f)
            RoundedBox(box, look.accent ? kAccent : glm::vec4(1.0f, 1.0f, 1.0f, 0.35f * color.a),
                       radius, 0.75f, std::max(look.outline * scale, 1.0f));
        break;
    case UiShape::Disc:
        Disc(box, color, 0.0f);
        break;
    case UiShape::Ring:
        Disc(box, color, 0.8f);
        break;
    case UiShape::Reticle:
        Reticle(box, color);
        break;
    case UiShape::Locked:
        RoundedBox(box, Shade(color, 0.45f), radius, 0.75f, 0.0f);
        Padlock(box, {1.0f, 1.0f, 1.0f, 0.85f * color.a});
        break;
    case UiShape::Tick:
        Disc(box, {0.22f, 0.72f, 0.36f, color.a}, 0.0f);
        Tick(box, {1.0f, 1.0f, 1.0f, color.a});
        break;
    }
}

void InterfacePainter::Segment(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color)
{
    const glm::vec2 along = glm::normalize(to - from);
    const glm::vec2 side = glm::vec2(-along.y, along.x) * (width * 0.5f);
    const glm::vec2 a = from - side - along * width * 0.5f, b = from + side - along * width * 0.5f;
    const glm::vec2 c = to + side + along * width * 0.5f, d = to - side + along * width * 0.5f;
    const float quad[] = {a.x, a.y, 0, 0, b.x, b.y, 0, 0, c.x, c.y, 0, 0,
                          a.x, a.y, 0, 0, c.x, c.y, 0, 0, d.x, d.y, 0, 0};
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), kModeFlat);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void InterfacePainter::Padlock(glm::vec4 box, glm::vec4 color)
{
    const float side = std::min(box.z, box.w) * 0.34f;
    const glm::vec2 centre(box.x + box.z * 0.5f, box.y + box.w * 0.5f);
    const glm::vec4 body(centre.x - side * 0.5f, centre.y - side * 0.55f, side, side * 0.75f);
    // The shackle: a ring whose lower half the body hides.
    Disc({centre.x - side * 0.36f, body.y + body.w - side * 0.36f, side * 0.72f, side * 0.72f},
         color, 0.62f);
    RoundedBox(body, color, side * 0.12f, 0.75f, 0.0f);
    Disc({centre.x - side * 0.08f, body.y + body.w * 0.42f, side * 0.16f, side * 0.16f},
         Shade(color, 0.3f), 0.0f);
}

void InterfacePainter::Tick(glm::vec4 box, glm::vec4 color)
{
    const float side = std::min(box.z, box.w);
    const glm::vec2 origin(box.x + (box.z - side) * 0.5f, box.y + (box.w - side) * 0.5f);
    const auto at = [&](float x, float y) { return origin + glm::vec2(x, y) * side; };
    Segment(at(0.28f, 0.52f), at(0.44f, 0.34f), side * 0.11f, color);
    Segment(at(0.44f, 0.34f), at(0.74f, 0.68f), side * 0.11f, color);
}

uint32_t InterfacePainter::TextureFor(const std::string& sprite)
{
    if (const auto found = pictures_.find(sprite); found != pictures_.end())
        return found->second;
    Picture picture;
    std::string error;
    uint32_t texture = 0;
    if (ReadPng(pictureFolder_ + "/" + sprite, picture, error))
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    else
        std::fprintf(stderr, "escape-house: picture %s: %s\n", sprite.c_str(), error.c_str());
    // A picture that cannot be read is tried once: it then shows as its plain colour.
    pictures_[sprite] = texture;
    return texture;
}

void InterfacePainter::PictureFromFile(const std::string& sprite, glm::vec4 box, glm::vec4 tint,
                                       float radius)
{
    const uint32_t texture = TextureFor(sprite);
    if (!texture)
    {
        RoundedBox(box, tint * glm::vec4(0.3f, 0.3f, 0.35f, 1.0f), radius, 0.75f, 0.0f);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(flat_.Uniform("uRadius"), radius);
    glUniform1f(flat_.Uniform("uSoft"), 0.75f);
    glUniform1f(flat_.Uniform("uInner"), 0.0f);
    Quad(box, tint, kModePicture);
}

void InterfacePainter::Reticle(glm::vec4 box, glm::vec4 color)
{
    // The aiming mark keeps its colour's meaning; its shape says "on an object" as well, so the
    // player need not tell white from green on a bright wall. A dark rim keeps it readable.
    const glm::vec2 centre(box.x + box.z * 0.5f, box.y + box.w * 0.5f);
    const auto around = [&](float side)
    { return glm::vec4(centre.x - side * 0.5f, centre.y - side * 0.5f, side, side); };
    const glm::vec4 rim(0.0f, 0.0f, 0.0f, 0.55f * color.a);
    const float side = std::min(box.z, box.w);
    if (color.g > 0.9f && color.r < 0.5f)
    {
        Disc(around(side + 4.0f), rim, 0.62f);
        Disc(around(side), color, 0.74f);
        Disc(around(side * 0.28f + 2.0f), rim, 0.0f);
        Disc(around(side * 0.28f), color, 0.0f);
        return;
    }
    // At rest three quarters of its box: 18 reference pixels, found at a glance on a phone.
    Disc(around(side * 0.75f + 4.0f), rim, 0.0f);
    Disc(around(side * 0.75f), color, 0.0f);
}

void InterfacePainter::ItemPicture(const Image& image, glm::vec4 box, glm::vec4 tint, float scale,
                                   const IconRenderer& icons, bool inSlot)
{
    const Icon icon = icons.IconOf(image);
    const std::string item = image.sprite.substr(kItemPictures.size());
    if (!icon.texture)
    {
        NamedDisc(item, box, tint, scale);
        return;
    }
    // An item drawn in plain shapes (not modelled yet) keeps its name under it, to be told apart.
    const float caption = icon.modelled ? 0.0f : box.w * 0.3f;
    const float side = std::min(box.z, box.w - caption) * 0.96f;
    const glm::vec2 centre(box.x + box.z * 0.5f, box.y + caption + (box.w - caption) * 0.5f);
    // A dark backing keeps the prop readable over a bright room behind the glassy bar, and
    // tells a filled slot from an empty one at a glance.
    if (inSlot)
        RoundedBox(box, {0.05f, 0.05f, 0.07f, 0.55f * tint.a}, 12.0f * scale, 0.75f, 0.0f);
    // A soft pool of shadow seats the prop in its slot.
    const glm::vec4 pool(centre.x - side * 0.34f, centre.y - side * 0.36f, side * 0.68f,
                         side * 0.16f);
    RoundedBox(pool, {0.0f, 0.0f, 0.0f, 0.35f * tint.a}, side * 0.08f, 5.0f * scale, 0.0f);
    glBindTexture(GL_TEXTURE_2D, icon.texture);
    Quad({centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}, tint, kModeIcon);
    if (caption > 0.0f)
        Label(Spaced(item), {box.x, box.y, box.z, caption}, 24.0f * scale,
              {1.0f, 1.0f, 1.0f, 0.9f * tint.a}, 1);
}

glm::vec4 InterfacePainter::ItemPlace(const Image& image, glm::vec4 slot, glm::ivec2 drawable,
                                      const InterfaceWorld& world)
{
    const SceneObject* prop = image.prop.Get();
    const auto before = shownProps_.find(&image);
    if (prop && (before == shownProps_.end() || before->second != prop))
    {
        flights_.erase(&image);
        const glm::vec4 clip = world.view
                                   ? *world.view * glm::vec4(prop->GetTransform().Position(), 1.0f)
                                   : glm::vec4(0.0f);
        // Only from a place the player can see: in front of the eye.
        if (clip.w > 0.0f)
        {
            const glm::vec2 screen(drawable);
            const glm::vec2 from = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
            flights_[&image] = {glm::clamp(from, glm::vec2(0.0f), screen), world.clock};
        }
    }
    shownProps_[&image] = prop;
    const auto flight = flights_.find(&image);
    if (flight == flights_.end())
        return slot;
    const float t = static_cast<float>((world.clock - flight->second.start) / kFlightSeconds);
    if (t >= 1.0f)
    {
        flights_.erase(flight);
        return slot;
    }
    // Quick off the mark, settling gently into the slot, a little larger while near the eye.
    const float eased = 1.0f - std::pow(1.0f - std::clamp(t, 0.0f, 1.0f), 3.0f);
    const glm::vec2 size = glm::vec2(slot.z, slot.w) * glm::mix(1.9f, 1.0f, eased);
    const glm::vec2 to(slot.x + slot.z * 0.5f, slot.y + slot.w * 0.5f);
    glm::vec2 centre = glm::mix(flight->second.from, to, eased);
    // A slight arc, as if tossed rather than slid.
    centre.x += std::sin(eased * 3.14159265f) * slot.z * 0.6f;
    return {centre - size * 0.5f, size};
}

void InterfacePainter::NamedDisc(const std::string& item, glm::vec4 box, glm::vec4 tint,
                                 float scale)
{
    // The same item always gets the same colour, from its name.
    const size_t hash = std::hash<std::string>{}(item);
    const glm::vec3 hue(0.45f + 0.5f * static_cast<float>(hash & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 8) & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 16) & 0xff) / 255.0f);
    Disc(box, glm::vec4(hue, 1.0f) * tint, 0.0f);
    const float side = std::min(box.z, box.w);
    Label(Spaced(item), {box.x + (box.z - side) * 0.5f, box.y, side, box.w}, 30.0f * scale,
          {0.08f, 0.08f, 0.1f, tint.a}, 1);
}

void InterfacePainter::Label(const std::string& text, glm::vec4 rect, float size, glm::vec4 color,
                             int alignment)
{
    // Text keeps clear of its box's edges and wraps; it shrinks only when it cannot fit.
    const float padding = std::min({size * 0.45f, rect.z * 0.08f, rect.w * 0.2f});
    const glm::vec4 inner(rect.x + padding, rect.y + padding * 0.5f, rect.z - 2 * padding,
                          rect.w - padding);
    const WrappedText wrapped =
        WrapText(text, size, {inner.z, inner.w},
                 [this](const std::string& line) { return font_.Width(line, 1.0f); });
    if (wrapped.lines.empty())
        return;
    float top = inner.y + (inner.w + TextHeight(wrapped.lines.size(), wrapped.size)) * 0.5f;
    std::vector<float> vertices;
    for (const std::string& line : wrapped.lines)
    {
        const float width = font_.Width(line, wrapped.size);
        const float left = alignment == 0   ? inner.x
                           : alignment == 2 ? inner.x + inner.z - width
                                            : inner.x + (inner.z - width) * 0.5f;
        for (const GlyphQuad& q : font_.Layout(line, wrapped.size))
        {
            const float x0 = left + q.min.x, x1 = left + q.max.x;
            const float y0 = top - q.max.y, y1 = top - q.min.y;
            vertices.insert(vertices.end(),
                            {x0, y0, q.uvMin.x, q.uvMax.y, x1, y0, q.uvMax.x, q.uvMax.y,
                             x1, y1, q.uvMax.x, q.uvMin.y, x0, y0, q.uvMin.x, q.uvMax.y,
                             x1, y1, q.uvMax.x, q.uvMin.y, x0, y1, q.uvMin.x, q.uvMin.y});
        }
        top -= wrapped.size * kLineHeight;
    }
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), kModeText);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
}

void InterfacePainter::DrawInterface(SceneManager& scenes, glm::ivec2 drawable,
                                     const InterfaceWorld& world)
{
    const glm::vec2 screen(drawable);
    const float scale = UiSystem::Scale(screen);
    Begin(drawable);
    lifted_.clear();
    // A portrait phone is held closer and its reference pixels are smaller: no text under 40.
    const float minimumText = screen.y > screen.x ? 40.0f : 0.0f;
    bool reached = world.frozenPanel == nullptr;
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            reached = reached || &object == world.frozenPanel;
            if (!reached || !object.ActiveInHierarchy())
                return;
            const UiRect* rect = object.GetComponent<UiRect>();
            if (!rect)
                return;
            const glm::vec4 box =
                Scaled(rect->ScreenRect(screen), object.GetTransform().LossyScale());
            const Button* button = object.GetComponent<Button>();
            if (const Image* image = object.GetComponent<Image>(); image && image->IsEnabled())
            {
                glm::vec4 color = image->color;
                if (button && button->IsEnabled() && button->pressed)
                    color = Shade(color, 0.7f);
                else if (button && !button->interactable)
                    color.a *= 0.5f;
                if (image->sprite.starts_with(kItemPictures))
                {
                    const glm::vec4 place = ItemPlace(*image, box, drawable, world);
                    if (place == box)
                        ItemPicture(*image, box, color, scale, world.icons, true);
                    else
                        lifted_.push_back({image, place, color});
                }
                else if (image->sprite.starts_with(kFilePictures))
                    PictureFromFile(image->sprite, box, color, 20.0f * scale);
                else
                    Shape(box, color, LookOf(image->sprite), scale);
            }
            if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled())
                Label(text->text, box, std::max(text->fontSize, minimumText) * scale, text->color,
                      text->alignment);
            if (const Joystick* stick = object.GetComponent<Joystick>();
                stick && stick->IsEnabled())
                Stick(*stick, box, screen, scale);
        });
    // In flight over every panel, until they land.
    for (const Lifted& item : lifted_)
        ItemPicture(*item.image, item.box, item.tint, scale, world.icons, false);
    glDisable(GL_BLEND);
}

void InterfacePainter::Stick(const Joystick& stick, glm::vec4 box, glm::vec2 screen, float scale)
{
    const float radius = stick.radius * scale;
    const bool held = stick.Finger() >= 0;
    if (!held && !stick.visibleAtRest)
        return;
    // At rest a faint hint low in its area's outer corner, where a thumb finds it, clear of the
    // panels about the screen's middle; under a finger, fully drawn where the finger came down.
    const bool left = box.x + box.z * 0.5f < screen.x * 0.5f;
    const float inset = radius * 1.6f;
    const glm::vec2 home(left ? box.x + inset : box.x + box.z - inset, box.y + inset);
    const glm::vec2 centre = held ? stick.Origin() : home;
    const float alpha = held ? 1.0f : 0.18f;
    Disc({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, {1, 1, 1, alpha}, 0.84f);
    const glm::vec2 handle = centre + stick.Direction() * radius;
    const float knob = radius * 0.45f;
    Disc({handle.x - knob, handle.y - knob, 2 * knob, 2 * knob}, {1, 1, 1, alpha}, 0.0f);
}

glm::vec4 InterfacePainter::AdvertisementCloseRect(glm::ivec2 drawable)
{
    const float size = 0.08f * static_cast<float>(std::min(drawable.x, drawable.y));
    return {static_cast<float>(drawable.x) - size * 1.4f,
            static_cast<float>(drawable.y) - size * 1.4f, size, size};
}

void InterfacePainter::DrawOverlay(const Overlay& overlay, glm::ivec2 drawable)
{
    const glm::vec2 screen(drawable);
    const float scale = UiSystem::Scale(screen);
    Begin(drawable);
    if (overlay.advertisement.showing)
    {
        // Opaque: nothing of the game shows through the advertisement's screen.
        Quad({0, 0, screen.x, screen.y}, {0.12f, 0.16f, 0.3f, 1.0f}, kModeFlat);
        Label(overlay.advertisement.title, {0, screen.y * 0.45f, screen.x, screen.y * 0.2f},
              90 * scale, {1, 1, 1, 1}, 1);
        char line[64];
        std::snprintf(line, sizeof(line),
                      overlay.advertisement.closable ? "Tap X to close" : "%.0f",
                      std::ceil(overlay.advertisement.secondsLeft));
        Label(line, {0, screen.y * 0.3f, screen.x, screen.y * 0.12f}, 50 * scale,
              {0.8f, 0.85f, 1, 1}, 1);
        if (overlay.advertisement.closable)
        {
            const glm::vec4 close = AdvertisementCloseRect(drawable);
            Disc(close, {1, 1, 1, 0.9f}, 0.0f);
            Label("X", close, close.w * 0.7f, {0.1f, 0.1f, 0.2f, 1}, 1);
        }
    }
    if (overlay.showStats)
    {
        char stats[96];
        std::snprintf(stats, sizeof(stats), "frame %llu  %.0f fps  %.2f ms", overlay.frame,
                      overlay.framesPerSecond, overlay.frameMilliseconds);
        Quad({8, screen.y - 48 * scale - 8, 420 * scale, 48 * scale}, {0, 0, 0, 0.5f}, kModeFlat);
        Label(stats, {16, screen.y - 48 * scale - 8, 400 * scale, 48 * scale}, 32 * scale,
              {0.6f, 1, 0.6f, 1}, 0);
    }
    glDisable(GL_BLEND);
}

} // namespace eh::desktop
