#include "platform/desktop/InterfacePainter.h"

#include "platform/core/SceneObject.h"
#include "platform/desktop/Gl.h"
#include "platform/scene/SceneManager.h"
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

// Positions arrive in pixels, and uProjection from Begin maps them to the screen.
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
        float edge = uMode == 2 ? 1.0 - smoothstep(0.94, 1.0, d) : smoothstep(0.78, 0.84, d) * (1.0 - smoothstep(0.94, 1.0, d));
        fragColor = vec4(uColor.rgb, uColor.a * edge);
        return;
    }
    fragColor = uColor;
}
)";

/// Item pictures are drawn, not loaded: a coloured disc per item with its name on it.
constexpr std::string_view kItemPictures = "items/";

/// `rect` grown or shrunk about its centre by an object's scale (the aiming dot's two looks).
glm::vec4 Scaled(glm::vec4 rect, glm::vec3 scale)
{
    // A rect is x, y, width and height from its lower left corner: (100, 100, 40, 20) at scale 0.5
    // becomes (110, 105, 20, 10).
    const glm::vec2 size = glm::vec2(rect.z, rect.w) * glm::vec2(scale);
    const glm::vec2 centre = glm::vec2(rect.x, rect.y) + glm::vec2(rect.z, rect.w) * 0.5f;
    return {centre - size * 0.5f, size};
}

// Scales the colour but keeps its alpha, so a darkened widget stays as opaque as it was.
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
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteBuffers(1, &quadVbo_);
    }
}

bool InterfacePainter::Init(std::string& error)
{
    if (!flat_.Build(kFlatVertex, kFlatFragment, error))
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
    glUniformMatrix4fv(flat_.Uniform("uProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::ortho(0.0f, screen.x, 0.0f, screen.y)));
}

void InterfacePainter::Rect(glm::vec4 rect, glm::vec4 color, int mode)
{
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    const float quad[] = {x0, y0, 0, 1, x1, y0, 1, 1, x1, y1, 1, 0,
                          x0, y0, 0, 1, x1, y1, 1, 0, x0, y1, 0, 0};
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), mode);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void InterfacePainter::ItemPicture(const std::string& item, glm::vec4 box, glm::vec4 tint,
                                   float scale)
{
    // The same item always gets the same colour, from its name.
    const size_t hash = std::hash<std::string>{}(item);
    const glm::vec3 hue(0.45f + 0.5f * static_cast<float>(hash & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 8) & 0xff) / 255.0f,
                        0.45f + 0.5f * static_cast<float>((hash >> 16) & 0xff) / 255.0f);
    const float side = std::min(box.z, box.w);
    const glm::vec4 disc(box.x + (box.z - side) * 0.5f, box.y + (box.w - side) * 0.5f, side, side);
    Rect(disc, glm::vec4(hue, 1.0f) * tint, 2);
    std::string name = item;
    std::replace(name.begin(), name.end(), '_', ' ');
    Label(name, {disc.x + side * 0.1f, disc.y, side * 0.8f, side}, 28.0f * scale,
          {0.08f, 0.08f, 0.1f, tint.a}, 1);
}

void InterfacePainter::Label(const std::string& text, glm::vec4 rect, float size, glm::vec4 color,
                             int alignment)
{
    if (text.empty())
        return;
    // Shrink long captions to fit their box rather than spill over neighbours.
    const float width = font_.Width(text, size);
    if (width > rect.z && width > 0.0f)
        size *= rect.z / width;
    const float textWidth = font_.Width(text, size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float height = size * (1.0f + 1.2f * static_cast<float>(lines - 1));
    const float left = alignment == 0   ? rect.x
                       : alignment == 2 ? rect.x + rect.z - textWidth
                                        : rect.x + (rect.z - textWidth) * 0.5f;
    const float top = rect.y + (rect.w + height) * 0.5f;
    std::vector<float> vertices;
    for (const GlyphQuad& q : font_.Layout(text, size))
    {
        const float x0 = left + q.min.x, x1 = left + q.max.x;
        const float y0 = top - q.max.y, y1 = top - q.min.y;
        vertices.insert(vertices.end(),
                        {x0, y0, q.uvMin.x, q.uvMax.y, x1, y0, q.uvMax.x, q.uvMax.y,
                         x1, y1, q.uvMax.x, q.uvMin.y, x0, y0, q.uvMin.x, q.uvMax.y,
                         x1, y1, q.uvMax.x, q.uvMin.y, x0, y1, q.uvMin.x, q.uvMin.y});
    }
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform4fv(flat_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform1i(flat_.Uniform("uMode"), 1);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
}

void InterfacePainter::DrawInterface(SceneManager& scenes, glm::ivec2 drawable)
{
    const glm::vec2 screen(drawable);
    const float scale = UiSystem::Scale(screen);
    Begin(drawable);
    scenes.ForEachObject(
        [&](SceneObject& object)
        {
            if (!object.ActiveInHierarchy())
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
                    ItemPicture(image->sprite.substr(kItemPictures.size()), box, color, scale);
                else
                    Rect(box, color,
                         image->sprite == "circle" ? 2
                         : image->sprite == "ring" ? 3
                                                   : 0);
            }
            if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled())
                Label(text->text, box, text->fontSize * scale, text->color, text->alignment);
            if (const Joystick* stick = object.GetComponent<Joystick>();
                stick && stick->IsEnabled())
            {
                const float radius = stick->radius * scale;
                const bool held = stick->Finger() >= 0;
                const glm::vec2 centre =
                    held ? stick->Origin() : glm::vec2(box.x + box.z * 0.5f, box.y + box.w * 0.5f);
                const float alpha = held ? 0.55f : 0.18f;
                Rect({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius},
                     {1, 1, 1, alpha}, 3);
                const glm::vec2 handle = centre + stick->Direction() * radius;
                const float knob = radius * 0.45f;
                Rect({handle.x - knob, handle.y - knob, 2 * knob, 2 * knob},
                     {1, 1, 1, alpha + 0.2f}, 2);
            }
        });
    glDisable(GL_BLEND);
}

glm::vec4 InterfacePainter::AdvertisementCloseRect(glm::ivec2 drawable)
{
    // Sized from the shorter side, so it is equally large in both orientations: 1000 by 500 gives
    // 40 pixels at (944, 444), which leaves a gap of 16 to the top and right edges.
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
        Rect({0, 0, screen.x, screen.y}, {0.12f, 0.16f, 0.3f, 0.97f});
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
            Rect(close, {1, 1, 1, 0.9f}, 2);
            Label("X", close, close.w * 0.7f, {0.1f, 0.1f, 0.2f, 1}, 1);
        }
    }
    if (overlay.showStats)
    {
        char stats[96];
        std::snprintf(stats, sizeof(stats), "frame %llu  %.0f fps  %.2f ms", overlay.frame,
                      overlay.framesPerSecond, overlay.frameMilliseconds);
        Rect({8, screen.y - 48 * scale - 8, 420 * scale, 48 * scale}, {0, 0, 0, 0.5f});
        Label(stats, {16, screen.y - 48 * scale - 8, 400 * scale, 48 * scale}, 32 * scale,
              {0.6f, 1, 0.6f, 1}, 0);
    }
    glDisable(GL_BLEND);
}

} // namespace eh::desktop
