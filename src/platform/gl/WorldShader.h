#pragma once

#include "platform/gl/GlProgram.h"

#include <array>
#include <memory>
#include <string>

namespace eh::desktop
{

/// What a draw asks of the world shader. Each combination is a program of its own, built from
/// one source with these as defines: a software rasteriser runs both sides of every branch, so
/// a branch on a uniform costs every pixel and vertex what its longest side costs.
enum WorldFeature : unsigned
{
    kSkinned = 1,     ///< posed by up to 32 joint matrices
    kLightmapped = 2, ///< a box primitive with baked light
    kTiled = 4,       ///< a library surface mapped from the box's faces at their true size
    kTextured = 8,    ///< samples a base colour map
};

/// The world shader's uniform locations, looked up once per program.
struct WorldUniforms
{
    int model, normalMatrix, viewProjection, joints, tile, size, lightRect;
    int color, emissive, roughness, detailMaps, eye, ambient, exposure, screen, hdr;
    int lightCount, lightPosition, lightColor, lightRange, bakedRange;
    int shadowMatrix, shadowLight;
};

/// One built variant of the world shader.
struct WorldProgram
{
    GlProgram gl;
    WorldUniforms uniforms{};
    unsigned long long frame = 0; ///< the frame whose shared uniforms it holds
    unsigned lights = ~0u;        ///< which of the frame's lights it was given last, as bits
};

/// The world shader's variants for one tier, built on first use. Texture units: 0 base colour,
/// 1 normal, 2 roughness, 3 lightmap, 4 shadow map. Needs a current GL context.
class WorldShader
{
public:
    WorldShader() = default;
    WorldShader(const WorldShader&) = delete;
    WorldShader& operator=(const WorldShader&) = delete;
    ~WorldShader();
    /// `detail`: normal and roughness maps, highlights, shadows and vignette (medium and high).
    /// Builds the variants that between them hold every part of the source; false with `error`
    /// when one does not build.
    bool Init(bool detail, bool gles, std::string& error);
    /// The variant for `features`, or nullptr (with `error`) when it does not build.
    WorldProgram* For(unsigned features, std::string& error);

private:
    static constexpr unsigned kVariants = 16;
    bool detail_ = false;
    bool gles_ = false;
    std::array<std::unique_ptr<WorldProgram>, kVariants> programs_;
};

} // namespace eh::desktop
