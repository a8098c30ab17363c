#include "platform/gl/WorldShader.h"

#include "platform/gl/Gl.h"

namespace eh::desktop
{
namespace
{

const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
#ifdef SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform mat4 uJoints[32];
#endif
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifdef DETAIL
out vec3 vTangent;
out vec3 vBitangent;
#endif
#ifdef TILED
uniform float uTile;
uniform vec3 uSize;
#endif
#ifdef LIGHTMAPPED
uniform vec4 uLightRect[6]; // +X, -X, +Y, -Y, +Z, -Z faces of a box in the lightmap atlas
out vec2 vLightUv;

vec2 LightmapUv()
{
    // The bake lays each face of a unit box out on its own, in the same order and orientation.
    vec3 p = aPosition + 0.5;
    vec3 a = abs(aNormal);
    int face;
    vec2 st;
    if (a.x > 0.5)
    {
        face = aNormal.x > 0.0 ? 0 : 1;
        st = p.zy;
    }
    else if (a.y > 0.5)
    {
        face = aNormal.y > 0.0 ? 2 : 3;
        st = p.xz;
    }
    else
    {
        face = aNormal.z > 0.0 ? 4 : 5;
        st = p.xy;
    }
    vec4 r = uLightRect[face];
    // The atlas counts rows from the bottom; the texture holds the top row first.
    return vec2(r.x + st.x * r.z, 1.0 - (r.y + st.y * r.w));
}
#endif

void main()
{
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    vec4 world = uModel * skin * vec4(aPosition, 1.0);
    vec3 normal = mat3(skin) * aNormal;
    vec3 tangent = mat3(skin) * aTangent.xyz;
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    vec3 tangent = aTangent.xyz;
#endif
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * normal);
    float handedness = aTangent.w;
#ifdef TILED
    // A library surface on a primitive: mapped from its own faces at their true size, so a
    // pattern keeps its scale on every box and moves with a box that moves.
    vec3 p = aPosition * uSize;
    vec3 a = abs(aNormal);
    if (a.y > a.x && a.y > a.z)
    {
        vUv = p.xz;
        tangent = vec3(1.0, 0.0, 0.0);
    }
    else if (a.x > a.z)
    {
        vUv = vec2(-sign(aNormal.x) * p.z, p.y);
        tangent = vec3(0.0, 0.0, -sign(aNormal.x));
    }
    else
    {
        vUv = vec2(sign(aNormal.z) * p.x, p.y);
        tangent = vec3(sign(aNormal.z), 0.0, 0.0);
    }
    vUv /= uTile;
    handedness = 1.0;
#else
    vUv = aUv;
#endif
#ifdef DETAIL
    vTangent = normalize(mat3(uModel) * tangent);
    vBitangent = cross(vNormal, vTangent) * handedness;
#endif
#ifdef LIGHTMAPPED
    vLightUv = LightmapUv();
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kWorldFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#ifdef DETAIL
in vec3 vTangent;
in vec3 vBitangent;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowLight; // the light whose shadows the map holds, or -1
uniform mat4 uShadowMatrix;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughnessMap;
uniform vec2 uDetailMaps; // normal, roughness present
uniform float uRoughness;
uniform vec3 uEye;
uniform vec2 uScreen;
uniform float uHdr; // 1 when drawing into the HDR target: linear light out, mapped later
#endif
#ifdef TEXTURED
uniform sampler2D uBaseMap;
#endif
#ifdef LIGHTMAPPED
in vec2 vLightUv;
uniform sampler2D uLightmap;
uniform float uBakedRange;
#endif
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform vec3 uAmbient;
uniform float uExposure;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
out vec4 fragColor;

vec3 ToneMap(vec3 c)
{
    // A filmic curve: highlights roll off instead of clipping to white.
    c *= uExposure;
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

#ifdef DETAIL
float Shadow()
{
    vec4 s = uShadowMatrix * vec4(vWorld, 1.0);
    if (s.w <= 0.0)
        return 1.0;
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    // Beyond the map the light is unshadowed; the shadows fade out towards its border so that
    // the map's edge never shows as a line across the room.
    vec2 inside = min(c.xy, 1.0 - c.xy);
    float reach = clamp(min(inside.x, inside.y) * 12.0, 0.0, 1.0);
    if (reach <= 0.0 || c.z > 1.0)
        return 1.0;
    // Four filtered taps, each a blend of four comparisons, over a square four texels across:
    // flames and lamps are not points, so their shadows' edges are soft.
    const float spread = 1.75 / 1024.0;
    float lit = texture(uShadowMap, c + vec3(-spread, -spread, 0.0)) +
                texture(uShadowMap, c + vec3(spread, -spread, 0.0)) +
                texture(uShadowMap, c + vec3(-spread, spread, 0.0)) +
                texture(uShadowMap, c + vec3(spread, spread, 0.0));
    return mix(1.0, lit * 0.25, reach);
}
#endif

void main()
{
    vec4 albedo = uColor;
#ifdef TEXTURED
    albedo *= texture(uBaseMap, vUv);
#endif
    vec3 n = normalize(vNormal);
#ifdef DETAIL
    if (uDetailMaps.x > 0.5)
    {
        vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
        n = normalize(mat3(normalize(vTangent), normalize(vBitangent), n) * m);
    }
#endif
    if (!gl_FrontFacing)
        n = -n;
#ifdef DETAIL
    float roughness = uRoughness;
    if (uDetailMaps.y > 0.5)
        roughness *= texture(uRoughnessMap, vUv).g;
    roughness = clamp(roughness, 0.08, 1.0);
    float shininess = 2.0 / (roughness * roughness * roughness * roughness) - 2.0;
    vec3 v = normalize(uEye - vWorld);
    vec3 specular = vec3(0.0);
    // Once, outside the light loop: the loop would take the map's taps on every pass.
    float shadow = uShadowLight >= 0 ? Shadow() : 1.0;
#endif
    vec3 diffuse = uAmbient * (0.6 + 0.4 * max(n.y, 0.0));
#ifdef LIGHTMAPPED
    // The fixed lamps, their shadows and bounce are in the lightmap. Their highlights are left
    // out too: unshadowed, they shone through the shades onto matte walls.
    vec3 stored = texture(uLightmap, vLightUv).rgb;
    diffuse = stored * stored * uBakedRange + 0.5 * diffuse;
#endif
    for (int i = 0; i < 8; ++i)
    {
        if (i >= uLightCount) break;
        vec4 p = uLightPosition[i];
        vec3 toLight = p.w == 0.0 ? -p.xyz : p.xyz - vWorld;
        float distance2 = dot(toLight, toLight);
        vec3 l = toLight * inversesqrt(max(distance2, 1e-8));
        // Inverse-square falloff windowed to reach zero at the light's range; a lamp is not a
        // point, so the light softens within a metre of it instead of burning what it touches.
        float reach = distance2 / (uLightRange[i] * uLightRange[i]);
        float window = clamp(1.0 - reach * reach, 0.0, 1.0);
        float attenuation = p.w == 0.0 ? 1.0 : window * window / (distance2 + 1.6);
        float lambert = max(dot(n, l), 0.0);
#ifdef DETAIL
        if (i == uShadowLight)
            attenuation *= shadow;
#endif
        vec3 radiance = uLightColor[i] * attenuation;
        diffuse += radiance * lambert;
#ifdef DETAIL
        vec3 h = normalize(l + v);
        specular += radiance * lambert * pow(max(dot(n, h), 0.0), shininess) *
                    (shininess + 8.0) / 25.0 * (1.0 - roughness) * 0.25;
#endif
    }
    vec3 lit = albedo.rgb * diffuse + uEmissive;
#ifdef DETAIL
    lit += specular;
    if (uHdr > 0.5)
    {
        fragColor = vec4(lit, albedo.a);
        return;
    }
    vec2 q = gl_FragCoord.xy / uScreen - 0.5;
    lit *= 1.0 - 0.88 * dot(q, q);
#endif
    fragColor = vec4(ToneMap(lit), albedo.a);
}
)";

std::string Defines(bool detail, unsigned features)
{
    std::string defines = detail ? "#define DETAIL 1\n" : "";
    const std::pair<unsigned, const char*> names[] = {{kSkinned, "SKINNED"},
                                                      {kLightmapped, "LIGHTMAPPED"},
                                                      {kTiled, "TILED"},
                                                      {kTextured, "TEXTURED"}};
    for (const auto& [feature, name] : names)
        if (features & feature)
            defines += std::string("#define ") + name + " 1\n";
    return defines;
}

WorldUniforms LocationsOf(const GlProgram& program)
{
    auto at = [&](const char* name) { return program.Uniform(name); };
    return {at("uModel"),      at("uNormalMatrix"),  at("uViewProjection"), at("uJoints"),
            at("uTile"),       at("uSize"),          at("uLightRect"),      at("uColor"),
            at("uEmissive"),   at("uRoughness"),     at("uDetailMaps"),     at("uEye"),
            at("uAmbient"),    at("uExposure"),      at("uScreen"),         at("uHdr"),
            at("uLightCount"), at("uLightPosition"), at("uLightColor"),     at("uLightRange"),
            at("uBakedRange"), at("uShadowMatrix"),  at("uShadowLight")};
}

} // namespace

WorldShader::~WorldShader()
{
    for (auto& program : programs_)
        if (program)
            program->gl.Destroy();
}

bool WorldShader::Init(bool detail, bool gles, std::string& error)
{
    detail_ = detail;
    gles_ = gles;
    // Between them these two hold every part of the source, so a fault shows at start.
    return For(kTextured | kTiled | kLightmapped, error) && For(kTextured | kSkinned, error);
}

WorldProgram* WorldShader::For(unsigned features, std::string& error)
{
    auto& slot = programs_[features % kVariants];
    if (slot) // one that failed to build stays empty, reported once
        return slot->gl.id ? slot.get() : nullptr;
    slot = std::make_unique<WorldProgram>();
    const std::string defines = Defines(detail_, features);
    if (!slot->gl.Build((defines + kWorldVertex).c_str(), (defines + kWorldFragment).c_str(), gles_,
                        error))
    {
        slot->gl.Destroy();
        return nullptr;
    }
    WorldProgram* program = slot.get();
    program->uniforms = LocationsOf(program->gl);
    // The samplers' units never change.
    glUseProgram(program->gl.id);
    const std::pair<const char*, int> units[] = {{"uBaseMap", 0},
                                                 {"uNormalMap", 1},
                                                 {"uRoughnessMap", 2},
                                                 {"uLightmap", 3},
                                                 {"uShadowMap", 4}};
    for (const auto& [name, unit] : units)
        glUniform1i(program->gl.Uniform(name), unit);
    return program;
}

} // namespace eh::desktop
