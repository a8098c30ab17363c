/*
 * Loads the first skin of a glTF file, with the meshes it deforms and the clips that move its
 * joints, and turns clip times into joint matrices. SkinReader's steps hand faults up as text,
 * with "" for success, and read joints first because vertices and channels are checked against
 * them. Posing goes from Sample, which gives poses local to each parent, optionally through Blend,
 * to SkinMatrices, which chains them by way of Globals. That chain relies on parents standing
 * before their children, which ReadJoints enforces.
 */
#include "platform/anim/SkinnedModel.h"

#include "platform/render/GltfReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

namespace eh
{
namespace
{

// Whatever the node leaves out keeps the default of JointPose.
JointPose RestOf(const tinygltf::Node& node)
{
    JointPose pose;
    // glTF matrices are stored by columns, so elements 12 to 14 are the translation.
    if (node.matrix.size() == 16)
    {
        // The art scripts export TRS; a matrix keeps only its translation here.
        pose.translation = {node.matrix[12], node.matrix[13], node.matrix[14]};
        return pose;
    }
    if (node.translation.size() == 3)
        pose.translation = {node.translation[0], node.translation[1], node.translation[2]};
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (node.rotation.size() == 4)
        pose.rotation =
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    if (node.scale.size() == 3)
        pose.scale = {node.scale[0], node.scale[1], node.scale[2]};
    return pose;
}

// Applied to a point from right to left: scale, then rotation, then translation, the order glTF
// prescribes.
glm::mat4 Matrix(const JointPose& pose)
{
    return glm::translate(glm::mat4(1.0f), pose.translation) * glm::mat4_cast(pose.rotation) *
           glm::scale(glm::mat4(1.0f), pose.scale);
}

class SkinReader
{
public:
    SkinReader(const tinygltf::Model& file, SkinnedModel& model) : file_(file), model_(model) {}

    // Stops at the first fault and may leave the model half filled; LoadSkinnedModel then empties
    // it.
    std::string Read()
    {
        if (file_.skins.empty())
            return "has no skin";
        const tinygltf::Skin& skin = file_.skins.front();
        if (std::string problem = ReadJoints(skin); !problem.empty())
            return problem;
        for (const tinygltf::Node& node : file_.nodes)
        {
            // Takes the nodes that use skin 0 and have a mesh. The node's own transform is not
            // read, since in glTF the joints alone place a skinned mesh.
            if (node.skin != 0 || node.mesh < 0)
                continue;
            if (node.mesh >= static_cast<int>(file_.meshes.size()))
                return "node '" + node.name + "' names a mesh that does not exist";
            for (const tinygltf::Primitive& primitive : file_.meshes[node.mesh].primitives)
                if (std::string problem = ReadPrimitive(primitive); !problem.empty())
                    return "mesh of node '" + node.name + "': " + problem;
        }
        if (model_.primitives.empty())
            return "its skin deforms no mesh";
        for (const tinygltf::Animation& animation : file_.animations)
            if (std::string problem = ReadClip(animation); !problem.empty())
                return "animation '" + animation.name + "': " + problem;
        return "";
    }

private:
    std::string ReadJoints(const tinygltf::Skin& skin)
    {
        // glTF nodes list their children, so the links are turned round here to look up a joint's
        // parent.
        std::map<int, int> parentNode;
        for (size_t n = 0; n < file_.nodes.size(); ++n)
            for (int child : file_.nodes[n].children)
                parentNode[child] = static_cast<int>(n);
        std::vector<float> inverse;
        if (std::string problem = ReadFloats(file_, skin.inverseBindMatrices, 16, inverse);
            !problem.empty())
            return "inverse bind matrices: " + problem;
        // An empty list is accepted and leaves each joint its default inverseBind. Otherwise 20
        // joints need 320 floats.
        if (!inverse.empty() && inverse.size() != skin.joints.size() * 16)
            return "has " + std::to_string(skin.joints.size()) + " joints but " +
                   std::to_string(inverse.size() / 16) + " inverse bind matrices";
        // The map is completed before any parent is looked up. In a single pass, a parent listed
        // after its child would be missing from it, and the child would pass for a root instead of
        // being refused.
        for (size_t j = 0; j < skin.joints.size(); ++j)
        {
            const int node = skin.joints[j];
            if (node < 0 || node >= static_cast<int>(file_.nodes.size()))
                return "joint " + std::to_string(j) + " names a node that does not exist";
            jointOfNode_[node] = static_cast<int>(j);
        }
        for (size_t j = 0; j < skin.joints.size(); ++j)
        {
            const int node = skin.joints[j];
            Joint joint;
            joint.name = file_.nodes[node].name;
            joint.rest = RestOf(file_.nodes[node]);
            if (const auto parent = parentNode.find(node); parent != parentNode.end())
            {
                const auto found = jointOfNode_.find(parent->second);
                // A parent node outside the skin makes the joint a root.
                joint.parent = found == jointOfNode_.end() ? -1 : found->second;
            }
            // Globals fills its matrices in one forward pass, so joint 3 may have parent 0, 1, 2
            // or none (-1), but not 3 or higher.
            if (joint.parent >= static_cast<int>(j))
                return "joint '" + joint.name + "' comes before its parent";
            if (!inverse.empty())
                joint.inverseBind = glm::make_mat4(&inverse[j * 16]);
            model_.joints.push_back(joint);
        }
        return "";
    }

    std::string ReadPrimitive(const tinygltf::Primitive& primitive)
    {
        // A mode of -1 is taken as not given, for which glTF's default is triangles.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
            return "a primitive is not a triangle list";
        const auto attribute = [&](const char* name) { return AttributeOf(primitive, name); };
        std::vector<float> positions, normals, joints, weights;
        // Normals are not required here; without them a vertex keeps the default normal.
        if (attribute("POSITION") < 0 || attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0)
            return "a primitive lacks positions, joints or weights";
        for (auto [name, width, out] :
             {std::tuple{"POSITION", 3, &positions}, std::tuple{"NORMAL", 3, &normals},
              std::tuple{"JOINTS_0", 4, &joints}, std::tuple{"WEIGHTS_0", 4, &weights}})
            if (std::string problem = ReadFloats(file_, attribute(name), width, *out);
                !problem.empty())
                return std::string(name) + ": " + problem;
        // The positions set the vertex count and the rest must agree: 100 vertices need 300
        // position floats, 400 joint indices and 400 weights, and 300 normal floats if there are
        // any.
        const size_t count = positions.size() / 3;
        if ((!normals.empty() && normals.size() != count * 3) || joints.size() != count * 4 ||
            weights.size() != count * 4)
            return "its attributes differ in length";
        SkinPrimitive out;
        out.material = primitive.material;
        for (size_t i = 0; i < count; ++i)
        {
            SkinVertex v;
            v.position = glm::make_vec3(&positions[i * 3]);
            if (!normals.empty())
                v.normal = glm::make_vec3(&normals[i * 3]);
            v.joints = glm::make_vec4(&joints[i * 4]);
            v.weights = glm::make_vec4(&weights[i * 4]);
            // The indices are held as floats. With 20 joints, 19 passes and 20 is refused, also in
            // a slot whose weight is 0, so later lookups stay inside the joint list.
            if (glm::any(glm::greaterThanEqual(v.joints, glm::vec4(model_.joints.size()))))
                return "a vertex follows a joint that does not exist";
            out.vertices.push_back(v);
        }
        if (std::string problem = ReadIndices(file_, primitive.indices, count, out.indices);
            !problem.empty())
            return problem;
        model_.primitives.push_back(std::move(out));
        return "";
    }

    // Keeps the channels that move a joint's translation, rotation or scale. A clip left with no
    // tracks is still stored, so it can be found by name and gives the rest pose.
    std::string ReadClip(const tinygltf::Animation& animation)
    {
        SkinClip clip;
        clip.name = animation.name;
        for (const tinygltf::AnimationChannel& channel : animation.channels)
        {
            const auto joint = jointOfNode_.find(channel.target_node);
            if (joint == jointOfNode_.end())
                continue; // animates something that is not a joint of the skin
            if (channel.sampler < 0 ||
                channel.sampler >= static_cast<int>(animation.samplers.size()))
                return "a channel names no sampler";
            const tinygltf::AnimationSampler& sampler = animation.samplers[channel.sampler];
            JointTrack track;
            track.joint = joint->second;
            // Floats per key: three, or four for a rotation. The rotation branch does not set
            // track.path and so relies on the default of JointTrack.
            int width = 3;
            if (channel.target_path == "translation")
                track.path = JointTrack::Path::Translation;
            else if (channel.target_path == "scale")
                track.path = JointTrack::Path::Scale;
            else if (channel.target_path == "rotation")
                width = 4;
            else
                continue; // morph weights: the creature has none
            std::vector<float> values;
            if (std::string problem = ReadFloats(file_, sampler.input, 1, track.times);
                !problem.empty())
                return "key times: " + problem;
            if (std::string problem = ReadFloats(file_, sampler.output, width, values);
                !problem.empty())
                return "key values: " + problem;
            // Also refuses cubic spline samplers, which store two tangents beside each value: 5
            // translation keys would bring 45 floats instead of 15. Empty tracks are refused
            // because SampleTrack reads the first and last value unasked.
            if (values.size() != track.times.size() * width || track.times.empty())
                return "its key times and values differ in number";
            // SampleTrack searches the times by halves, and the clip length below takes the last
            // one as the latest.
            if (!std::is_sorted(track.times.begin(), track.times.end()))
                return "its key times are out of order";
            // Translation and scale are widened to four floats with an unused 0 at the end, so all
            // tracks share one value type.
            for (size_t k = 0; k < track.times.size(); ++k)
                track.values.emplace_back(values[k * width], values[k * width + 1],
                                          values[k * width + 2],
                                          width == 4 ? values[k * width + 3] : 0.0f);
            // The clip lasts as long as its longest kept track.
            clip.length = std::max(clip.length, track.times.back());
            clip.tracks.push_back(std::move(track));
        }
        model_.clips.push_back(std::move(clip));
        return "";
    }

    const tinygltf::Model& file_;
    SkinnedModel& model_;
    std::map<int, int> jointOfNode_;
};

/// The track's value at `time`, its keys interpolated.
glm::vec4 SampleTrack(const JointTrack& track, float time)
{
    // First key later than `time`. Before the first key and from the last one on, the nearest
    // value holds.
    const auto after = std::upper_bound(track.times.begin(), track.times.end(), time);
    if (after == track.times.begin())
        return track.values.front();
    if (after == track.times.end())
        return track.values.back();
    const size_t next = static_cast<size_t>(after - track.times.begin());
    const float t0 = track.times[next - 1], t1 = track.times[next];
    // With keys at 1 and 3 and a time of 1.5, f is 0.5 / 2 = 0.25.
    const float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    if (track.path != JointTrack::Path::Rotation)
        return glm::mix(track.values[next - 1], track.values[next], f);
    // Rotations are kept as x, y, z, w and reordered for glm. Slerp turns at an even rate along
    // the shorter arc, where mixing the four numbers would not.
    const glm::vec4 a = track.values[next - 1], b = track.values[next];
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f);
    return {q.x, q.y, q.z, q.w};
}

} // namespace

// Null when no clip has the name, which Sample accepts as the rest pose.
const SkinClip* SkinnedModel::FindClip(const std::string& name) const
{
    const auto found = std::find_if(clips.begin(), clips.end(),
                                    [&](const SkinClip& clip) { return clip.name == name; });
    return found == clips.end() ? nullptr : &*found;
}

// Starts from the rest pose and overwrites what the clip's tracks animate, so a joint without a
// track, or with only a rotation track, keeps its rest values elsewhere.
std::vector<JointPose> SkinnedModel::Sample(const SkinClip* clip, float time) const
{
    std::vector<JointPose> pose;
    pose.reserve(joints.size());
    for (const Joint& joint : joints)
        pose.push_back(joint.rest);
    if (!clip)
        return pose;
    // Clamped and not wrapped: a caller that loops a clip has to pass a time already within its
    // length.
    time = std::clamp(time, 0.0f, clip->length);
    for (const JointTrack& track : clip->tracks)
    {
        const glm::vec4 value = SampleTrack(track, time);
        JointPose& target = pose[static_cast<size_t>(track.joint)];
        switch (track.path)
        {
        case JointTrack::Path::Translation:
            target.translation = glm::vec3(value);
            break;
        case JointTrack::Path::Rotation:
            // Brought to unit length because mat4_cast would otherwise mix a scale into the
            // rotation.
            target.rotation = glm::normalize(glm::quat(value.w, value.x, value.y, value.z));
            break;
        case JointTrack::Path::Scale:
            target.scale = glm::vec3(value);
            break;
        }
    }
    return pose;
}

// Turns local poses into model space by multiplying each onto its parent's finished matrix. For a
// chain 0, 1, 2 the last is local0 * local1 * local2.
std::vector<glm::mat4> SkinnedModel::Globals(const std::vector<JointPose>& pose) const
{
    std::vector<glm::mat4> globals(joints.size());
    for (size_t j = 0; j < joints.size() && j < pose.size(); ++j)
    {
        const glm::mat4 local = Matrix(pose[j]);
        globals[j] =
            joints[j].parent < 0 ? local : globals[static_cast<size_t>(joints[j].parent)] * local;
    }
    return globals;
}

// The inverse bind matrix takes a vertex from the bind pose into the joint's own space, and the
// global matrix carries it to the posed place. In the bind pose the two cancel and the mesh stays
// as modelled.
std::vector<glm::mat4> SkinnedModel::SkinMatrices(const std::vector<JointPose>& pose) const
{
    std::vector<glm::mat4> skin = Globals(pose);
    for (size_t j = 0; j < skin.size(); ++j)
        skin[j] = skin[j] * joints[j].inverseBind;
    return skin;
}

// Weight 0 gives `a` and 1 gives `b`. It mixes local poses, not finished matrices, so rotations
// stay rotations halfway through. The result has the size of `a`, and joints that `b` lacks keep
// their pose from `a`.
std::vector<JointPose> Blend(const std::vector<JointPose>& a, const std::vector<JointPose>& b,
                             float weight)
{
    std::vector<JointPose> mixed = a;
    for (size_t j = 0; j < mixed.size() && j < b.size(); ++j)
    {
        mixed[j].translation = glm::mix(a[j].translation, b[j].translation, weight);
        mixed[j].rotation = glm::slerp(a[j].rotation, b[j].rotation, weight);
        mixed[j].scale = glm::mix(a[j].scale, b[j].scale, weight);
    }
    return mixed;
}

// Replaces whatever `model` held. On failure it returns false with an empty model and the reason,
// led by the path, in `error`; on success `error` is left untouched.
bool LoadSkinnedModel(const std::filesystem::path& path, SkinnedModel& model, std::string& error)
{
    model = SkinnedModel{};
    tinygltf::Model file;
    if (std::string problem = ReadGltfFile(path, false, file); !problem.empty())
    {
        error = path.string() + ": " + problem;
        return false;
    }
    if (std::string wrong = SkinReader(file, model).Read(); !wrong.empty())
    {
        error = path.string() + ": " + wrong;
        // Joints or primitives read before the fault are dropped, so callers do not see half a
        // model.
        model = SkinnedModel{};
        return false;
    }
    return true;
}

} // namespace eh
