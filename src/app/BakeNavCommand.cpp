#include "app/CommandLine.h"
#include "app/Commands.h"
#include "drivers/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/nav/BakedNavFile.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/SceneManager.h"

namespace eh::app
{

const char* const kBakeNavUsage =
    "escape-house bake-nav [--scenes DIR] [--check]\n"
    "  Builds the navigation mesh of each scene of the manifest (default: the game's scenes)\n"
    "  as the game loads it, and writes it beside the scene file as NAME.navmesh; a load takes\n"
    "  the baked mesh instead of building one while the scene's walkable colliders and\n"
    "  navigation settings stay as baked. Run it after tools/gen_scenes.py. --check writes\n"
    "  nothing and names each baked mesh that is missing, stale, damaged or not what a fresh\n"
    "  build gives. Exits with 0 when all is current, 1 when not (or a scene did not load), 2\n"
    "  for a bad command line.\n";

namespace
{

/// What is wrong with the baked file of `fresh`'s scene, or an empty text when it is current.
std::string CheckBaked(const std::filesystem::path& file, const BakedNavMesh& fresh)
{
    BakedNavMesh baked;
    std::string error;
    // The caller takes an empty text to mean current, so each case that ends here has to return
    // words. Just a file that was read goes on to the comparisons below.
    switch (ReadBakedNavFile(file, baked, error))
    {
    case BakedNavRead::Missing:
        return "missing";
    case BakedNavRead::OtherVersion:
        return "stale: " + error;
    case BakedNavRead::Damaged:
        return error;
    case BakedNavRead::Read:
        break;
    }
    // Inputs are compared before the mesh data, so an edited scene is reported as edited. A
    // difference in data alone then means that equal inputs gave another mesh.
    if (baked.inputs != fresh.inputs)
        return "stale: the scene's walkable colliders or navigation settings changed since it "
               "was baked";
    if (baked.data != fresh.data)
        return "stale: a fresh build of the same colliders gives another mesh";
    return {};
}

/// Loads each scene of `catalog` as the game first does (scene 0 at start, the others after its
/// services woke) and hands it to `visit` with its freshly built mesh; false when one failed.
template <class Visit>
bool ForEachBakedScene(const SceneCatalog& catalog, std::ostream& err, Visit&& visit)
{
    // A stream without a buffer drops what is written to it, which keeps the run's output out of
    // the command's own.
    std::ostream discard(nullptr);
    RunOutput output(discard);
    output.CaptureLog();
    Engine engine;
    const auto& entries = catalog.Entries();
    for (size_t index = 0; index < entries.size(); ++index)
    {
        // Index 0 starts the engine; later scenes load into that running engine. When loading
        // fails, `mesh` stays empty and `Bake` is not called.
        const bool loaded = index == 0 ? StartHeadless(engine, catalog, Settings{}, output)
                                       : engine.Scenes().LoadSceneNow(static_cast<int>(index));
        const auto mesh = loaded ? engine.Nav().Bake(engine.Scenes().Active()) : std::nullopt;
        if (!mesh)
        {
            err << "escape-house bake-nav: " << entries[index].file.string() << ": "
                << (loaded ? "its navigation mesh cannot be built"
                           : "does not load (see escape-house check)")
                << "\n";
            // Scenes after the failing one are not visited, but files already written for earlier
            // ones stay.
            return false;
        }
        visit(entries[index], *mesh);
        // The test on `index` limits these frames to the first scene, so they run before scene 1
        // loads. Scene 0's mesh has already been visited and is not affected by them.
        for (uint64_t frame = 0; index == 0 && frame < kServiceFrames; ++frame)
            RunHeadlessFrame(engine);
    }
    return true;
}

} // namespace

int BakeNavCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandLine line;
    try
    {
        line = CommandLine::Parse(args, {"scenes"}, {"check"});
        if (!line.plain.empty())
            throw UsageError("unexpected argument '" + line.plain.front() + "'");
    }
    catch (const UsageError& error)
    {
        err << "escape-house bake-nav: " << error.what() << "\n" << kBakeNavUsage;
        return 2;
    }
    const bool check = line.Flag("check");
    std::vector<SceneProblem> problems;
    const auto catalog =
        SceneCatalog::Read(line.Option("scenes").value_or(DefaultScenesFolder()), problems);
    for (const SceneProblem& problem : problems)
        err << problem.Text() << "\n";
    if (!catalog)
        return 1;
    int faults = 0;
    const bool loaded =
        ForEachBakedScene(*catalog, err,
                          [&](const SceneEntry& entry, const BakedNavMesh& mesh)
                          {
                              const std::filesystem::path file = BakedNavFileOf(entry.file);
                              // Both calls answer with an empty text on success, so the one test
                              // below serves checking and writing.
                              const std::string fault =
                                  check ? CheckBaked(file, mesh) : WriteBakedNavFile(file, mesh);
                              if (!fault.empty())
                              {
                                  ++faults;
                                  err << file.string() << ": " << fault << "\n";
                              }
                              else if (!check)
                                  out << "baked " << file.string() << " (" << mesh.data.size()
                                      << " bytes)\n";
                          });
    // Faults found before a failed load still bring this hint. The message that all is current
    // also needs `loaded`: if the third of five scenes fails, two matching files say nothing about
    // the rest.
    if (check && faults > 0)
        err << "run escape-house bake-nav (./play bake-nav) to bake them again\n";
    else if (check && loaded)
        out << "the baked navigation meshes of " << catalog->Entries().size()
            << " scenes are current\n";
    return CheckedExitStatus(out, err, "bake-nav", loaded && faults == 0 ? 0 : 1);
}

} // namespace eh::app
