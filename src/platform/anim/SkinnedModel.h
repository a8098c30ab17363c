#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace eh
{

/// A vertex of a skinned mesh in its bind pose, following up to four joints.
struct SkinVertex
{
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 joints{0.0f}; ///< joint indices, as floats for the vertex shader
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SkinPrimitive
{
    std::vector<SkinVertex> vertices;
    std::vector<uint32_t> indices;
    int material = -1; ///< index into the file's materials
};

/// A joint's local transform.
struct JointPose
{
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct Joint
{
    std::string name;
    int parent = -1; ///< index of an earlier joint, or -1 for a root
    JointPose rest;
    glm::mat4 inverseBind{1.0f};
};

/// Keys of one joint's translation, rotation or scale, interpolated linearly (rotations along the
/// shorter arc); before the first key and after the last the nearest key holds.
struct JointTrack
{
    int joint = 0;
    enum class Path
    {
        Translation,
        Rotation,
        Scale
    } path = Path::Rotation;
    std::vector<float> times;
    std::vector<glm::vec4> values; ///< xyz, or a quaternion as (x, y, z, w)
};

struct SkinClip
{
    std::string name;
    float length = 0.0f;
    std::vector<JointTrack> tracks;
};

/// A skinned glTF model: one skin's joints (parents before children), its meshes and its clips.
struct SkinnedModel
{
    std::vector<Joint> joints;
    std::vector<SkinPrimitive> primitives;
    std::vector<SkinClip> clips;

    const SkinClip* FindClip(const std::string& name) const;
    /// Every joint at `time` seconds into `clip` (clamped to it); the rest pose for nullptr.
    std::vector<JointPose> Sample(const SkinClip* clip, float time) const;
    /// Joint transforms in the model's space for a pose.
    std::vector<glm::mat4> Globals(const std::vector<JointPose>& pose) const;
    /// What the vertex shader multiplies bind-pose vertices by: global times inverse bind.
    std::vector<glm::mat4> SkinMatrices(const std::vector<JointPose>& pose) const;
};

/// Mixes two poses joint by joint: `weight` 0 gives `a`, 1 gives `b`.
std::vector<JointPose> Blend(const std::vector<JointPose>& a, const std::vector<JointPose>& b,
                             float weight);

/// Reads the first skin of a .glb or .gltf file with the meshes it deforms and every animation
/// of its joints. On failure returns false with `error` naming the file and what is wrong.
[[nodiscard]] bool LoadSkinnedModel(const std::filesystem::path& path, SkinnedModel& model,
                                    std::string& error);

} // namespace eh
