#include "platform/scene/SceneChecker.h"

#include "platform/core/Registry.h"
#include "platform/scene/SceneCatalog.h"

#include <algorithm>
#include <exception>

namespace eh
{
namespace
{

/// Collects, for a field written out, the indexes of list entries that are empty references.
class EmptyEntryFinder final : public FieldWriter
{
public:
    // The finders made for nested values share the caller's vector by reference, so it must
    // outlive them.
    EmptyEntryFinder(std::vector<size_t>& empty, size_t index) : empty_(empty), index_(index) {}

    void WriteBool(bool) override {}
    void WriteInt(int) override {}
    void WriteFloat(float) override {}
    void WriteString(const std::string&) override {}
    void WriteFloats(const float*, int) override {}
    void WriteEnum(const EnumInfo&, int) override {}
    void WriteReference(const RefTarget* target) override
    {
        if (!target)
            empty_.push_back(index_);
    }
    // The index passes through unchanged here and is set by Element. For a list of three whose
    // second entry is empty, Element(1) makes a finder with index 1, and its
    // WriteReference(nullptr) adds 1 to the vector.
    std::unique_ptr<FieldWriter> BeginArray(size_t) override
    {
        return std::make_unique<EmptyEntryFinder>(empty_, index_);
    }
    std::unique_ptr<FieldWriter> Element(size_t index) override
    {
        return std::make_unique<EmptyEntryFinder>(empty_, index);
    }
    std::unique_ptr<FieldWriter> BeginStruct() override { return std::make_unique<NullWriter>(); }
    std::unique_ptr<FieldWriter> Member(std::string_view) override
    {
        return std::make_unique<NullWriter>();
    }

private:
    /// Members of struct entries are not references of the list itself.
    class NullWriter final : public FieldWriter
    {
    public:
        void WriteBool(bool) override {}
        void WriteInt(int) override {}
        void WriteFloat(float) override {}
        void WriteString(const std::string&) override {}
        void WriteFloats(const float*, int) override {}
        void WriteEnum(const EnumInfo&, int) override {}
        void WriteReference(const RefTarget*) override {}
        // The writing code uses the returned writer without testing it for null, so even a writer
        // that discards everything has to return one.
        std::unique_ptr<FieldWriter> BeginArray(size_t) override
        {
            return std::make_unique<NullWriter>();
        }
        std::unique_ptr<FieldWriter> Element(size_t) override
        {
            return std::make_unique<NullWriter>();
        }
        std::unique_ptr<FieldWriter> BeginStruct() override
        {
            return std::make_unique<NullWriter>();
        }
        std::unique_ptr<FieldWriter> Member(std::string_view) override
        {
            return std::make_unique<NullWriter>();
        }
    };

    std::vector<size_t>& empty_;
    size_t index_;
};

class ProblemReport final : public CheckReport
{
public:
    ProblemReport(std::vector<SceneProblem>& problems, std::string file, std::string object,
                  std::string type)
        : problems_(problems), file_(std::move(file)), object_(std::move(object)),
          type_(std::move(type))
    {
    }

    // An empty field name stands for the component as a whole: the place is then "Button" and not
    // "Button.onClick".
    void Problem(std::string_view field, std::string_view message) override
    {
        problems_.push_back(SceneProblem{file_, object_,
                                         field.empty() ? type_ : type_ + "." + std::string(field),
                                         std::string(message)});
    }

private:
    std::vector<SceneProblem>& problems_;
    std::string file_;
    std::string object_;
    std::string type_;
};

std::string Entries(int count)
{
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// A list is judged by its length and, when required, by its entries; another field is judged by
// isSet. A required field whose type offers no isSet passes unreported.
void CheckField(const FieldInfo& field, const void* self, CheckReport& report)
{
    if (field.kind != FieldKind::List)
    {
        if (field.required && field.isSet && !field.isSet(self))
            report.Problem(field.name, "is required but not set");
        return;
    }
    const int count = field.count(self);
    // A required list needs one entry even when its minimum count is 0. With a minimum of 2 and
    // one entry present, the message is "has 1 entry, needs at least 2 entries".
    const int needed = std::max(field.minCount, field.required ? 1 : 0);
    if (count < needed)
        report.Problem(field.name, "has " + Entries(count) + ", needs at least " + Entries(needed));
    if (!field.required)
        return;
    std::vector<size_t> empty;
    EmptyEntryFinder finder(empty, 0);
    // The list is written out with its ordinary write function, which reaches the entries without
    // knowing their type here; the finder notes the null references among them.
    field.write(self, finder);
    for (size_t index : empty)
    {
        report.Problem(field.name + "[" + std::to_string(index) + "]", "is required but not set");
    }
}

void CheckComponent(const Component& component, const std::string& file, const std::string& object,
                    std::vector<SceneProblem>& problems)
{
    // The caller must have made sure that the component has a type, as CheckTree does.
    const TypeInfo& type = *component.Type();
    ProblemReport report(problems, file, object, type.name);
    // The type's self function takes a mutable component, but the result is kept as a pointer to
    // const, so the field checks cannot change the object.
    const void* self = type.self(const_cast<Component&>(component));
    for (const FieldInfo& field : type.fields)
    {
        CheckField(field, self, report);
    }
    if (!type.check)
        return;
    // An exception from a type's own check becomes a problem of that component, and the remaining
    // components are still checked.
    try
    {
        type.check(component, report);
    }
    catch (const std::exception& failure)
    {
        report.Problem("", std::string("its check failed: ") + failure.what());
    }
}

// Parents come before their children. The recursion goes as deep as the object tree, which the
// scene reader limits for data read from files.
void CheckTree(const SceneObject& object, const std::string& file, const std::string& prefix,
               std::vector<SceneProblem>& problems)
{
    for (const auto& component : object.Components())
    {
        if (component->Type())
            CheckComponent(*component, file, prefix + object.Path(), problems);
    }
    for (const auto& child : object.Children())
    {
        CheckTree(*child, file, prefix, problems);
    }
}

void CheckFile(const std::filesystem::path& file, CheckResult& result)
{
    // Counted before reading, so a file that turns out unreadable is included in the number.
    ++result.files;
    const SceneData data = ReadSceneFile(file);
    result.problems.insert(result.problems.end(), data.problems.begin(), data.problems.end());
    // Half-read data would only repeat the load problems as empty references.
    if (data.Ok())
        CheckSceneData(data, result.problems);
}

void CheckManifestFolder(const std::filesystem::path& folder, CheckResult& result)
{
    // A manifest with any problem gives no catalog, and then none of its scenes are checked.
    const auto catalog = SceneCatalog::Read(folder, result.problems);
    if (!catalog)
        return;
    for (const SceneEntry& entry : catalog->Entries())
    {
        CheckFile(entry.file, result);
    }
}

void CheckFolder(const std::filesystem::path& folder, CheckResult& result)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error code forms are used so that a folder that cannot be listed ends the loop and does
    // not throw. Files found before the error are still checked.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path());
    }
    if (error)
        result.problems.push_back(
            SceneProblem{folder.string(), "", "", "cannot list: " + error.message()});
    // Directory order is unspecified; sorting makes the report come out in the same order each
    // time.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        CheckFile(file, result);
    }
}

} // namespace

void CheckSceneData(const SceneData& data, std::vector<SceneProblem>& problems)
{
    const std::string file = data.file.string();
    for (const auto& root : data.Objects().Roots())
    {
        CheckTree(*root, file, "", problems);
    }
    // The prefix tells a template from a scene object of the same path: "Door" is reported as
    // "@templates/Door".
    for (const auto& root : data.Templates().Roots())
    {
        CheckTree(*root, file, "@templates/", problems);
    }
}

CheckResult CheckScenes(const std::vector<std::filesystem::path>& paths)
{
    CheckResult result;
    for (const auto& path : paths)
    {
        std::error_code error;
        // With an error code, a path that cannot be examined counts as false here and falls
        // through to the later cases. A path named manifest.json goes to the manifest reader even
        // if it does not exist, and that reader reports it as missing.
        if (std::filesystem::is_directory(path, error))
        {
            if (std::filesystem::exists(path / "manifest.json", error))
                CheckManifestFolder(path, result);
            else
                CheckFolder(path, result);
        }
        else if (path.filename() == "manifest.json")
            CheckManifestFolder(path.parent_path(), result);
        else if (std::filesystem::exists(path, error))
            CheckFile(path, result);
        else
            result.problems.push_back(
                SceneProblem{path.string(), "", "", "no such file or folder"});
    }
    return result;
}

} // namespace eh
