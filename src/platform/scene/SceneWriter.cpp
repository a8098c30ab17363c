// Writing scenes back as JSON (declared in SceneFile.h): the inverse of the reader, so that a
// written scene reads back to the same objects, fields and references.

#include "platform/scene/SceneFile.h"

#include "platform/core/Registry.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace eh
{
namespace
{
using Json = nlohmann::ordered_json;

/// The shortest decimal that reads back as the same float, so files stay readable (0.1, not
/// 0.10000000149011612).
Json Number(float value)
{
    char text[32];
    // The buffer has room to spare: the shortest form of a float, such as -1.1754944e-38, is well
    // under 32 characters.
    const auto printed = std::to_chars(text, text + sizeof(text), value);
    double shortest = value;
    // Parsed as a double because JSON numbers are stored as doubles. The float 0.1 prints as "0.1"
    // and comes back as the double nearest to 0.1, which is then dumped in the same short form.
    std::from_chars(text, printed.ptr, shortest);
    return shortest;
}

Json Numbers(const float* values, int count)
{
    Json array = Json::array();
    for (int i = 0; i < count; ++i)
    {
        array.push_back(Number(values[i]));
    }
    return array;
}

/// What references may name while writing, and where problems go.
class WriteScope
{
public:
    WriteScope(const Scene& objects, const Scene* templates, std::vector<SceneProblem>& problems)
        : objects_(objects), templates_(templates), problems_(problems)
    {
    }

    /// The path the reader resolves back to `target` (for components: through `field`), or null.
    Json PathOf(const RefTarget* target, const FieldInfo& field) const
    {
        if (!target)
            return nullptr;
        const auto* object = dynamic_cast<const SceneObject*>(target);
        // A transform is written as its owner's path; the reader gets back to the transform
        // through the field's kind.
        if (auto* transform = dynamic_cast<const Transform*>(target))
            object = &transform->Owner();
        const auto* component = dynamic_cast<const Component*>(target);
        if (component)
            object = &component->Object();
        if (!object)
            return nullptr;
        // Path() carries no template prefix, so the scene the object belongs to decides whether
        // one is added at the end.
        const bool inTemplates = templates_ && object->GetScene() == templates_;
        if (object->GetScene() != &objects_ && !inTemplates)
            return Report(object->Path() + " is outside the scene");
        const Scene& scene = inTemplates ? *templates_ : objects_;
        // Runs the same lookup the reader uses. Siblings with the same name make it return null,
        // which differs from `object` and is reported as well.
        if (FindByPath(scene, object->Path()) != object)
            return Report(object->Path() + " shares its path with another object");
        // A path names an object, not a component, and the reader takes the first component the
        // field accepts. If two on one object are accepted, only the first can be written.
        if (component && FirstAccepted(*object, field) != component)
            return Report("the reference to a later " +
                          (component->Type() ? component->Type()->name : "component") + " of " +
                          object->Path() + " cannot be written by path");
        return (inTemplates ? "@templates/" : "") + object->Path();
    }

    std::string component; ///< "Type.field" being written, for problems
    std::string object;

private:
    // Must choose as JsonFieldReader::ReadReference does, or written references would read back to
    // a different component.
    static const Component* FirstAccepted(const SceneObject& object, const FieldInfo& field)
    {
        for (const auto& candidate : object.Components())
        {
            if (!field.accepts || field.accepts(candidate.get()))
                return candidate.get();
        }
        return nullptr;
    }

    Json Report(const std::string& message) const
    {
        // The file name stays empty because nothing here knows where the text will be saved.
        problems_.push_back(SceneProblem{"", object, component, message + "; written as null"});
        return nullptr;
    }

    const Scene& objects_;
    const Scene* templates_;
    std::vector<SceneProblem>& problems_;
};

// Writes one field's value into a JSON slot owned by the caller. Nested writers point into the
// same tree, so the slot has to stay in place while its writer is in use.
class JsonFieldWriter final : public FieldWriter
{
public:
    JsonFieldWriter(Json& out, const FieldInfo& field, const WriteScope& scope)
        : out_(out), field_(field), scope_(scope)
    {
    }

    void WriteBool(bool value) override { out_ = value; }
    void WriteInt(int value) override { out_ = value; }
    void WriteFloat(float value) override { out_ = Number(value); }
    void WriteString(const std::string& value) override { out_ = value; }
    void WriteFloats(const float* values, int count) override { out_ = Numbers(values, count); }
    void WriteEnum(const EnumInfo& info, int value) override
    {
        const char* name = info.NameOf(value);
        // A value without a name is written as its number.
        out_ = name ? Json(name) : Json(value);
    }
    void WriteReference(const RefTarget* target) override { out_ = scope_.PathOf(target, field_); }

    std::unique_ptr<FieldWriter> BeginArray(size_t size) override
    {
        out_ = Json::array();
        // All slots are made up front: Element needs them to exist, and growing the array later
        // could move slots that writers still refer to.
        for (size_t i = 0; i < size; ++i)
        {
            out_.push_back(nullptr);
        }
        return std::make_unique<JsonFieldWriter>(out_, field_, scope_);
    }
    std::unique_ptr<FieldWriter> Element(size_t index) override
    {
        return std::make_unique<JsonFieldWriter>(out_.at(index), field_, scope_);
    }
    std::unique_ptr<FieldWriter> BeginStruct() override
    {
        out_ = Json::object();
        return std::make_unique<JsonFieldWriter>(out_, field_, scope_);
    }
    std::unique_ptr<FieldWriter> Member(std::string_view name) override
    {
        const FieldInfo* member = field_.structType ? field_.structType->FindField(name) : nullptr;
        // Indexing creates the member. ordered_json keeps members in a vector, so adding one may
        // move the others; finish with one member's writer before asking for the next.
        return std::make_unique<JsonFieldWriter>(out_[std::string(name)], member ? *member : field_,
                                                 scope_);
    }

private:
    Json& out_;
    const FieldInfo& field_;
    const WriteScope& scope_;
};

// Builds the JSON of objects and components, leaving out whatever equals a default. It also keeps
// the shared scope's `object` and `component` current, so that problems found deep inside a field
// name the right place.
class SceneWriter
{
public:
    SceneWriter(const SceneSettings& settings, WriteScope& scope)
        : settings_(settings), scope_(scope)
    {
    }

    Json Objects(const Scene& scene, bool isTemplate)
    {
        Json list = Json::array();
        for (const auto& root : scene.Roots())
        {
            list.push_back(ObjectJson(*root, isTemplate));
        }
        return list;
    }

private:
    Json ObjectJson(const SceneObject& object, bool isTemplate)
    {
        Json json;
        json["name"] = object.name;
        if (object.tag != "Untagged")
            json["tag"] = object.tag;
        if (object.layer != 0)
            json["layer"] = LayerName(object.layer);
        if (!object.ActiveSelf())
            json["active"] = false;
        const Transform& transform = object.GetTransform();
        const glm::vec3 position = transform.LocalPosition();
        const glm::quat rotation = transform.LocalRotation();
        const glm::vec3 scale = transform.LocalScale();
        if (position != glm::vec3(0.0f))
            json["position"] = Numbers(&position[0], 3);
        // glm's constructor takes w first, so this is the identity rotation.
        if (rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        {
            // The file order is x, y, z, w: a half turn about y is written as 0, 1, 0, 0.
            const float xyzw[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
            json["rotation"] = Numbers(xyzw, 4);
        }
        if (scale != glm::vec3(1.0f))
            json["scale"] = Numbers(&scale[0], 3);
        // Components have to be written before the children, because the recursion below replaces
        // this path with each child's own.
        scope_.object = (isTemplate ? "@templates/" : "") + object.Path();
        for (const auto& component : object.Components())
        {
            // The "components" key appears with the first push_back, so an object without
            // registered components has no such key. "children" works the same way.
            if (component->Type())
                json["components"].push_back(ComponentJson(*component));
        }
        for (const auto& child : object.Children())
        {
            json["children"].push_back(ObjectJson(*child, isTemplate));
        }
        return json;
    }

    Json ComponentJson(const Component& component)
    {
        const TypeInfo& type = *component.Type();
        Json json;
        json["component"] = type.name;
        if (!component.IsEnabled())
            json["enabled"] = false;
        const Json defaults = Defaults(type);
        for (const FieldInfo& field : type.fields)
        {
            scope_.component = type.name + "." + field.name;
            Json value;
            JsonFieldWriter writer(value, field, scope_);
            // `self` takes a mutable component, hence the cast.
            field.write(type.self(const_cast<Component&>(component)), writer);
            // Both sides went through the same writer, so they compare as JSON. An unset reference
            // is null on both sides and is left out.
            if (value != defaults.value(field.name, Json()))
                json[field.name] = std::move(value);
        }
        return json;
    }

    /// A freshly made component's fields, so that written files hold only what differs.
    const Json& Defaults(const TypeInfo& type)
    {
        // Filled on the first use of a type and reused for its later components. Map entries do
        // not move, so the returned reference stays valid as other types are added.
        auto [found, added] = defaults_.try_emplace(type.name);
        if (added)
        {
            auto fresh = type.create();
            std::vector<SceneProblem> ignored;
            // An empty scene contains no objects, so a reference held by a fresh component would
            // be written as null; the problem that causes goes to `ignored`, not to the caller.
            const Scene none(-6, "none", false);
            WriteScope scope(none, nullptr, ignored);
            for (const FieldInfo& field : type.fields)
            {
                JsonFieldWriter writer(found->second[field.name], field, scope);
                field.write(type.self(*fresh), writer);
            }
        }
        return found->second;
    }

    // Uses the first name given to the index, or the bare number when there is none: with only
    // "Ground" at 8, layer 8 becomes "Ground" and layer 9 stays 9.
    Json LayerName(int layer) const
    {
        for (const auto& [name, index] : settings_.layers)
        {
            if (index == layer)
                return name;
        }
        return layer;
    }

    const SceneSettings& settings_;
    WriteScope& scope_;
    std::map<std::string, Json> defaults_;
};

Json Settings(const SceneSettings& settings)
{
    Json json = Json::object();
    for (const auto& [name, index] : settings.layers)
    {
        json["layers"][name] = index;
    }
    // A default clip to compare against, so an entry holds its name and only the values that
    // differ.
    const SoundClipInfo plain;
    for (const SoundClipInfo& clip : settings.sounds)
    {
        Json entry;
        entry["name"] = clip.name;
        // Written as stored, relative or absolute; `settings.folder` is not part of the output.
        if (clip.file != plain.file)
            entry["file"] = clip.file;
        if (clip.synth != plain.synth)
            entry["synth"] = clip.synth;
        if (clip.frequency != plain.frequency)
            entry["frequency"] = Number(clip.frequency);
        if (clip.length != plain.length)
            entry["length"] = Number(clip.length);
        if (clip.volume != plain.volume)
            entry["volume"] = Number(clip.volume);
        json["sounds"].push_back(std::move(entry));
    }
    // Absent settings write no section, which keeps "use the defaults" distinct from a stored set.
    // A stored set is written in full, even where its values equal the defaults.
    if (settings.navigation)
    {
        const NavSettings& nav = *settings.navigation;
        // This reference stays valid because no further member is added to `json` while it is in
        // use.
        Json& out = json["navigation"];
        out["cellSize"] = Number(nav.cellSize);
        out["cellHeight"] = Number(nav.cellHeight);
        out["agentHeight"] = Number(nav.agentHeight);
        out["agentRadius"] = Number(nav.agentRadius);
        out["agentMaxClimb"] = Number(nav.agentMaxClimb);
        out["agentMaxSlope"] = Number(nav.agentMaxSlope);
        out["regionMinSize"] = Number(nav.regionMinSize);
        out["regionMergeSize"] = Number(nav.regionMergeSize);
        out["edgeMaxLength"] = Number(nav.edgeMaxLength);
        out["edgeMaxError"] = Number(nav.edgeMaxError);
        out["vertsPerPoly"] = nav.vertsPerPoly;
        out["detailSampleDistance"] = Number(nav.detailSampleDistance);
        out["detailSampleMaxError"] = Number(nav.detailSampleMaxError);
    }
    return json;
}

} // namespace

std::string WriteSceneText(const Scene& objects, const Scene* templates,
                           const SceneSettings& settings, std::vector<SceneProblem>& problems)
{
    WriteScope scope(objects, templates, problems);
    SceneWriter writer(settings, scope);
    // ordered_json keeps insertion order, so settings come first, then templates, then objects.
    Json json = Settings(settings);
    if (templates && !templates->Roots().empty())
        json["templates"] = writer.Objects(*templates, true);
    // Written even when the scene has no roots, as an empty array.
    json["objects"] = writer.Objects(objects, false);
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // and lose the whole output. Other non-ASCII text is kept unescaped.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace eh
