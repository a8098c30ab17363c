#pragma once

#include "platform/gl/Font.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/IconRenderer.h"

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eh
{
class SceneManager;
class SceneObject;
class Image;
class Joystick;
struct UiLook;
} // namespace eh

namespace eh::desktop
{

/// What covers the game when an advertisement is on screen.
struct AdvertisementView
{
    bool showing = false;
    std::string title; ///< "Advertisement" or "Rewarded advertisement"
    float secondsLeft = 0.0f;
    bool closable = false;
};

/// Extra information drawn over the frame.
struct Overlay
{
    bool showStats = false;
    float frameMilliseconds = 0.0f;
    float framesPerSecond = 0.0f;
    unsigned long long frame = 0;
    AdvertisementView advertisement;
    /// Off for pictures of the world alone (level thumbnails, key art).
    bool interface = true;
    /// The game's unscaled seconds, which the interface's own motion follows.
    double clock = 0.0;
};

/// What the interface takes from the world: the item icons, and the view the world was drawn
/// with this frame, if it was (an item flies from its place on screen to its slot).
struct InterfaceWorld
{
    const IconRenderer& icons;
    const std::optional<glm::mat4>& view;
    double clock = 0.0;
    /// The panel whose frozen still stands in for the world, if one does: what comes before it
    /// (the controls, the item bar) belonged to the play and is not drawn over the still.
    const SceneObject* frozenPanel = nullptr;
};

/// Draws the user interface in screen pixels over the world: the scenes' rects, images, texts
/// and sticks, then the overlay. Needs a current GL context.
class InterfacePainter
{
public:
    InterfacePainter() = default;
    ~InterfacePainter();
    InterfacePainter(const InterfacePainter&) = delete;
    InterfacePainter& operator=(const InterfacePainter&) = delete;

    /// Compiles the shader, bakes the font. Returns false with `error` on failure.
    bool Init(bool gles, std::string& error);
    /// Where pictures named "pictures/NAME.png" are read from (the scenes folder).
    void SetPictureFolder(std::string folder) { pictureFolder_ = std::move(folder); }
    void DrawInterface(SceneManager& scenes, glm::ivec2 drawable, const InterfaceWorld& world);
    void DrawOverlay(const Overlay& overlay, glm::ivec2 drawable);
    /// The close control of the advertisement screen, in screen pixels (origin bottom left).
    static glm::vec4 AdvertisementCloseRect(glm::ivec2 drawable);

private:
    void Begin(glm::ivec2 drawable);
    void Quad(glm::vec4 rect, glm::vec4 color, int mode);
    /// `soft` blurs the edge over that many pixels; `edge` > 0 draws only a band that wide.
    void RoundedBox(glm::vec4 rect, glm::vec4 color, float radius, float soft, float edge);
    /// A disc in the middle of `rect`; `inner` > 0 leaves a hole of that share of its diameter.
    void Disc(glm::vec4 rect, glm::vec4 color, float inner);
    void Shape(glm::vec4 box, glm::vec4 color, const UiLook& look, float scale);
    void Reticle(glm::vec4 box, glm::vec4 color);
    void Stick(const Joystick& stick, glm::vec4 box, glm::vec2 screen, float scale);
    void Segment(glm::vec2 from, glm::vec2 to, float width, glm::vec4 color);
    void Padlock(glm::vec4 box, glm::vec4 color);
    void Tick(glm::vec4 box, glm::vec4 color);
    void PictureFromFile(const std::string& sprite, glm::vec4 box, glm::vec4 tint, float radius);
    /// The texture of a picture file, loaded on first use; 0 when it cannot be read.
    uint32_t TextureFor(const std::string& sprite);
    void Label(const std::string& text, glm::vec4 rect, float size, glm::vec4 color, int alignment);
    /// An item's picture: the icon of its prop (on a dark backing while `inSlot`), or a named
    /// disc when it has none.
    void ItemPicture(const Image& image, glm::vec4 box, glm::vec4 tint, float scale,
                     const IconRenderer& icons, bool inSlot);
    void NamedDisc(const std::string& item, glm::vec4 box, glm::vec4 tint, float scale);
    /// Where an item's picture is drawn now: in its slot, or on its way there from the place on
    /// screen where its prop was when it arrived (a flight is noted the first frame it shows).
    glm::vec4 ItemPlace(const Image& image, glm::vec4 slot, glm::ivec2 drawable,
                        const InterfaceWorld& world);

    /// An item on its way from the room to its slot.
    struct Flight
    {
        glm::vec2 from;
        double start = 0.0;
    };
    /// A picture drawn over everything else this frame (items in flight).
    struct Lifted
    {
        const Image* image;
        glm::vec4 box;
        glm::vec4 tint;
    };

    GlProgram flat_;
    Font font_;
    uint32_t fontTexture_ = 0;
    uint32_t quadVao_ = 0;
    uint32_t quadVbo_ = 0;
    std::string pictureFolder_;
    std::map<std::string, uint32_t> pictures_;
    /// The prop each item picture showed last frame; a new one arriving starts a flight.
    std::map<const Image*, const SceneObject*> shownProps_;
    std::map<const Image*, Flight> flights_;
    std::vector<Lifted> lifted_;
};

} // namespace eh::desktop
