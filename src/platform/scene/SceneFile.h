#pragma once

#include "platform/core/Scene.h"
#include "platform/scene/SceneSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eh
{

class Engine;

/// One problem in scene data, with its place.
struct SceneProblem
{
    std::string file;
    std::string object; ///< object path ("@templates/..." in templates); "" for the file itself
    std::string field;  ///< "Component.field[2].member", "Component", a file section, or ""
    std::string message;

    /// "file: object-path: Component.field: message", leaving out the parts that are empty.
    std::string Text() const;
};

/// A scene file read into objects and templates that do not run yet, with its settings. The
/// objects wake only when installed into a running scene.
class SceneData
{
public:
    SceneData();
    ~SceneData();
    SceneData(SceneData&&) noexcept;
    SceneData& operator=(SceneData&&) noexcept;

    /// Whether the file read without any problem; only then may it be installed.
    bool Ok() const { return problems.empty(); }

    std::filesystem::path file;
    /// Every file read for the scene: the scene file and the files it includes, in path order.
    std::vector<std::filesystem::path> files;
    std::vector<SceneProblem> problems;
    SceneSettings settings;

    /// The scene's root objects, in file order (includes first).
    Scene& Objects() { return *objects_; }
    const Scene& Objects() const { return *objects_; }
    /// The "templates" section's root objects, in file order.
    Scene& Templates() { return *templates_; }
    const Scene& Templates() const { return *templates_; }

private:
    std::unique_ptr<Scene> objects_;
    std::unique_ptr<Scene> templates_;
};

/// Reads scene file `file` and the files it includes, against the registered types. Never
/// throws: every problem found (JSON syntax, unknown types, fields and operations, wrong value
/// types, paths that name nothing) is in the result's `problems`, each with its place.
[[nodiscard]] SceneData ReadSceneFile(const std::filesystem::path& file);
/// Reads scene JSON held in memory. `file` names it in problems and anchors its includes and
/// sound files.
[[nodiscard]] SceneData ReadSceneText(std::string_view text, const std::filesystem::path& file);

/// Moves a problem-free `data` into the world: its settings are applied (`ApplySceneSettings`),
/// its templates join the engine's template library (replacing library templates of the same
/// name, whose references then read as empty) and its objects become the last roots of `into`, in
/// order. They wake when `into` runs (at once when it already does). `data` is left empty.
void InstallScene(SceneData& data, Scene& into, Engine& engine);

/// The one object at "root/child/..." in `scene`, or nullptr when the path names none or several
/// (`matches` tells which: 0, 1, or 2 for "two or more").
SceneObject* FindByPath(const Scene& scene, std::string_view path, int* matches = nullptr);

/// The scene JSON for the roots of `objects`, the roots of `templates` (may be null) as the
/// templates section, and `settings`. Fields equal to their type's default are left out.
/// References to anything outside these two scenes, and paths that would name another object
/// (siblings of the same name), are written as null and reported in `problems`.
[[nodiscard]] std::string WriteSceneText(const Scene& objects, const Scene* templates,
                                         const SceneSettings& settings,
                                         std::vector<SceneProblem>& problems);

} // namespace eh
