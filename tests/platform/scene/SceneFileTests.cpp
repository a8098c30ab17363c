#include "platform/scene/SceneFile.h"

#include "SceneTestTypes.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/scene/SceneCatalog.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace eh;
using namespace eh::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

class SceneFileTest : public EngineFixture
{
protected:
    SceneFileTest() { RegisterSceneTestTypes(); }

    // Turns the problems into their full text, so that tests can match the file name, the place
    // and the message in one go.
    static std::vector<std::string> Lines(const SceneData& data)
    {
        std::vector<std::string> lines;
        for (const SceneProblem& problem : data.problems)
            lines.push_back(problem.Text());
        return lines;
    }
};

// One scene that uses many kinds of field. Hall refers to Kitchen, which comes later in the file,
// so references can only be resolved once the objects exist. ExpectHouse checks these values one
// by one, so the two must be changed together.
const char* const kHouse = R"({
  "layers": {"Interact": 8},
  "sounds": [{"name": "door", "synth": "thud", "length": 0.5}],
  "navigation": {"agentRadius": 0.3},
  "templates": [
    {"name": "Ghost", "tag": "Enemy",
     "components": [{"component": "Probe", "partner": "@templates/Ghost/Eyes", "label": "boo"}],
     "children": [{"name": "Eyes"}]}
  ],
  "objects": [
    {"name": "Hall", "layer": "Interact", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [
       {"component": "Probe", "flag": true, "count": -4, "speed": 0.1, "label": "hall", "size": [1, 2],
        "offset": [0.5, 0, -1], "colour": [1, 0, 0, 0.5], "turn": [0, 0, 1, 0],
        "mood": "Angry", "partner": "Hall/Door", "anchor": "Kitchen", "other": "Kitchen/Table",
        "anything": "Kitchen", "targets": ["Kitchen", null, "@templates/Ghost"],
        "route": [{"wait": 1.5, "at": "Kitchen/Table"}, {"wait": 0}], "moods": [5, "Calm"]},
       {"component": "Button", "enabled": false,
        "onClick": [{"target": "Kitchen/Table", "operation": "Ping", "argumentKind": 1,
                     "intArgument": 2}]}
     ],
     "children": [{"name": "Door", "active": false, "tag": "Card"}]},
    {"name": "Kitchen", "components": [{"component": "Light"}],
     "children": [{"name": "Table", "components": [{"component": "Probe", "count": 7}]}]}
  ]
})";

/// Everything kHouse says, checked on a loaded copy of it.
void ExpectHouse(const SceneData& data)
{
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(data.Ok()) << data.problems.front().Text();
    const Scene& objects = data.Objects();
    SceneObject* hall = FindByPath(objects, "Hall");
    SceneObject* door = FindByPath(objects, "Hall/Door");
    SceneObject* kitchen = FindByPath(objects, "Kitchen");
    SceneObject* table = FindByPath(objects, "Kitchen/Table");
    // Templates live in a scene of their own and are looked up there without the @templates/
    // prefix that the JSON uses.
    SceneObject* ghost = FindByPath(data.Templates(), "Ghost");
    ASSERT_TRUE(hall && door && kitchen && table && ghost);

    EXPECT_EQ(hall->layer, 8);
    EXPECT_EQ(hall->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // For unit quaternions a dot product of 1 means the same rotation. The file gives [0, 90, 0]
    // as Euler angles in degrees, a quarter turn about y.
    EXPECT_NEAR(glm::dot(hall->GetTransform().LocalRotation(),
                         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))),
                1.0f, 1e-5f);
    EXPECT_EQ(hall->GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_EQ(door->tag, "Card");
    EXPECT_EQ(ghost->tag, "Enemy");

    auto* probe = hall->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -4);
    EXPECT_EQ(probe->speed, 0.1f);
    EXPECT_EQ(probe->label, "hall");
    EXPECT_EQ(probe->size, glm::vec2(1, 2));
    EXPECT_EQ(probe->offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(probe->colour, glm::vec4(1, 0, 0, 0.5f));
    // The file stores x, y, z, w, while the glm constructor takes w first: [0, 0, 1, 0] is z = 1
    // and so becomes quat(0, 0, 0, 1).
    EXPECT_EQ(probe->turn, glm::quat(0, 0, 0, 1));
    EXPECT_EQ(probe->mood, Mood::Angry);
    EXPECT_EQ(probe->partner.Get(), door);
    // The same kind of path gives what the field can hold: the object itself for partner, its
    // transform for anchor, and a component on it for other and anything.
    EXPECT_EQ(probe->anchor.Get(), &kitchen->GetTransform());
    EXPECT_EQ(probe->other.Get(), table->GetComponent<Probe>());
    EXPECT_EQ(probe->anything.Get(), kitchen->GetComponent<Light>());
    // The null in the middle keeps its place as an empty reference, so the later entries do not
    // move up.
    ASSERT_EQ(probe->targets.Count(), 3);
    EXPECT_EQ(probe->targets[0].Get(), kitchen);
    EXPECT_FALSE(probe->targets[1]);
    EXPECT_EQ(probe->targets[2].Get(), ghost);
    ASSERT_EQ(probe->route.size(), 2u);
    EXPECT_EQ(probe->route[0].wait, 1.5f);
    EXPECT_EQ(probe->route[0].at.Get(), table);
    // The second route entry leaves out its reference, which must come out empty and not as a
    // problem.
    EXPECT_FALSE(probe->route[1].at);
    ASSERT_EQ(probe->moods.Count(), 2);
    // The file gives this entry as the stored number 5 and the next one by name; both forms are
    // accepted in one list.
    EXPECT_EQ(probe->moods[0], Mood::Angry);
    EXPECT_EQ(probe->moods[1], Mood::Calm);
    EXPECT_EQ(table->GetComponent<Probe>()->count, 7);
    // A reference inside a template stays within the templates and leads to the template's own
    // child.
    EXPECT_EQ(ghost->GetComponent<Probe>()->partner.Get(),
              FindByPath(data.Templates(), "Ghost/Eyes"));

    auto* button = hall->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_EQ(button->onClick[0].target.Get(), table);
    EXPECT_EQ(button->onClick[0].operation, "Ping");
    EXPECT_EQ(button->onClick[0].intArgument, 2);
    // The file gives the kind as the number 1, which is the stored value for an int argument.
    EXPECT_EQ(button->onClick[0].argumentKind, ArgKind::Int);

    EXPECT_EQ(data.settings.LayerIndex("Interact"), 8);
    ASSERT_EQ(data.settings.sounds.size(), 1u);
    EXPECT_EQ(data.settings.sounds[0].synth, "thud");
    EXPECT_EQ(data.settings.sounds[0].length, 0.5f);
    // The navigation section is optional, so its presence is checked before it is dereferenced
    // below.
    ASSERT_TRUE(data.settings.navigation);
    EXPECT_EQ(data.settings.navigation->agentRadius, 0.3f);
}

TEST_F(SceneFileTest, SceneRoundTripsThroughWriting)
{
    // Read, write, read and write again. The second reading must pass the same checks as the
    // first, and the second writing must give the same text, so nothing is lost or reordered on
    // the way.
    const SceneData first = ReadSceneText(kHouse, "house.json");
    ExpectHouse(first);
    std::vector<SceneProblem> problems;
    const std::string written =
        WriteSceneText(first.Objects(), &first.Templates(), first.settings, problems);
    // Problems here would mean a reference that could not be written as a path and was replaced
    // with null.
    EXPECT_TRUE(problems.empty());

    const SceneData second = ReadSceneText(written, "house.json");
    ExpectHouse(second);
    EXPECT_EQ(WriteSceneText(second.Objects(), &second.Templates(), second.settings, problems),
              written);
    // Defaults are left out, so a written file stays as small as a hand-written one.
    EXPECT_THAT(written, Not(HasSubstr("\"pings\"")));
    // The float nearest to 0.1 must be written in its short form and not with the digits of its
    // double value.
    EXPECT_THAT(written, HasSubstr("\"speed\": 0.1,"));
}

TEST_F(SceneFileTest, WritingReportsReferencesThatPathsCannotExpress)
{
    SceneData data = ReadSceneText(R"({"objects": [
        {"name": "Twin"}, {"name": "Twin"}, {"name": "A", "components": [{"component": "Probe"}]}]})",
                                   "twins.json");
    ASSERT_TRUE(data.Ok());
    auto* probe = FindByPath(data.Objects(), "A")->GetComponent<Probe>();
    // The second Twin is reached by index, since a path could not tell the two apart. For the same
    // reason the writer cannot express this reference.
    probe->partner = data.Objects().Roots()[1].get();
    // This object belongs to the engine's world and not to the scene being written, so no path
    // within the file leads to it.
    probe->anchor = &World().CreateObject("Elsewhere").GetTransform();
    std::vector<SceneProblem> problems;
    const std::string written = WriteSceneText(data.Objects(), nullptr, data.settings, problems);
    // The text is still written with both references as null; the list of problems is how a caller
    // learns of the loss.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Text(), "A: Probe.partner: Twin shares its path with another object; "
                                  "written as null");
    EXPECT_EQ(problems[1].Text(),
              "A: Probe.anchor: Elsewhere is outside the scene; written as null");
}

// One faulty scene and the message it must give. The name also becomes part of the test's name,
// and expected need only be a part of one problem line.
struct LoadErrorCase
{
    const char* name;
    const char* json;
    const char* expected;
};

const LoadErrorCase kLoadErrors[] = {
    {"syntax", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
     "dir/t.json: line 3, column 18: syntax error while parsing object key - unexpected ','; "
     "expected string literal"},
    {"unknown section", R"({"objcts": []})",
     "dir/t.json: objcts: unknown section (sections: include, layers, sounds, navigation, "
     "templates, objects)"},
    {"unknown object key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
     "dir/t.json: A: positon: unknown key (keys: name, tag, layer, active, position, rotation, "
     "scale, components, children)"},
    {"object without a name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
     "dir/t.json: A: children[0]: name: every object needs a non-empty name"},
    {"unknown layer", R"({"objects": [{"name": "A", "layer": "Walls"}]})",
     "dir/t.json: A: layer: no layer is named 'Walls' in the \"layers\" section"},
    {"unknown type", R"({"objects": [{"name": "A", "components": [{"component": "Nope"}]}]})",
     "dir/t.json: A: Nope: unknown component type"},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "speeed": 1}]}]})",
     "dir/t.json: A: Probe.speeed: unknown field of Probe"},
    {"unknown struct member",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "route": [{"wiat": 1}]}]}]})",
     "dir/t.json: A: Probe.route[0].wiat: unknown field 'wiat' of "},
    {"wrong value type",
     R"({"objects": [{"name": "A", "children": [{"name": "Kid", "components": [
         {"component": "Probe", "count": "three"}]}]}]})",
     "dir/t.json: A/Kid: Probe.count: expected an integer, got the text 'three'"},
    {"wrong vector",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "offset": [1, 2]}]}]})",
     "dir/t.json: A: Probe.offset: expected an array of 3 numbers, got an array of 2"},
    {"unknown enum name",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "mood": "Furious"}]}]})",
     "dir/t.json: A: Probe.mood: 'Furious' is not a eh::test::Mood (Calm, Angry)"},
    {"unknown enum number",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "moods": [0, 3]}]}]})",
     "dir/t.json: A: Probe.moods[1]: 3 is not a stored value of eh::test::Mood"},
    {"path names nothing",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "partner": "Nobody/Here"}]}]})",
     "dir/t.json: A: Probe.partner: the path 'Nobody/Here' names nothing"},
    {"path inside a struct",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe",
         "route": [{"at": "A"}, {"at": "Gone"}]}]}]})",
     "dir/t.json: A: Probe.route[1].at: the path 'Gone' names nothing"},
    {"template path names nothing",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "targets": ["@templates/Nope"]}]}]})",
     "dir/t.json: A: Probe.targets[0]: the path '@templates/Nope' names nothing"},
    {"ambiguous path",
     R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
         {"name": "A", "components": [{"component": "Probe", "partner": "Twin"}]}]})",
     "dir/t.json: A: Probe.partner: the path 'Twin' names more than one object; give them "
     "different names"},
    {"component missing on the object",
     R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"component": "Probe", "other": "B"}]}]})",
     "dir/t.json: A: Probe.other: 'B' has no Probe component"},
    {"unknown listener operation",
     R"({"objects": [{"name": "B", "components": [{"component": "Probe"}]},
         {"name": "A", "components": [{"component": "Button", "onClick": [{"target": "B", "operation": "Pong"}]}]}]})",
     "dir/t.json: A: Button.onClick[0].operation: unknown operation 'Pong': no component of 'B' "
     "has "
     "it"},
    {"listener argument of the wrong kind",
     R"({"objects": [{"name": "B", "components": [{"component": "Probe"}]},
         {"name": "A", "components": [{"component": "Button", "onClick": [
           {"target": "B", "operation": "Ping", "argumentKind": 3}]}]}]})",
     "dir/t.json: A: Button.onClick[0].argumentKind: Probe.Ping takes an int argument; the "
     "listener "
     "gives a text"},
    {"listener argument kind named, of the wrong kind",
     R"({"objects": [{"name": "B", "components": [{"component": "Probe"}]},
         {"name": "A", "components": [{"component": "Button", "onClick": [
           {"target": "B", "operation": "Ping", "argumentKind": "Bool"}]}]}]})",
     "dir/t.json: A: Button.onClick[0].argumentKind: Probe.Ping takes an int argument; the "
     "listener gives a bool"},
    {"listener argument kind out of range",
     R"({"objects": [{"name": "B", "components": [{"component": "Probe"}]},
         {"name": "A", "components": [{"component": "Button", "onClick": [
           {"target": "B", "operation": "Ping", "argumentKind": 6}]}]}]})",
     "dir/t.json: A: Button.onClick[0].argumentKind: 6 is not a stored value of eh::ArgKind"},
    {"unknown animation event operation",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe"}, {"component": "Animator",
         "clips": [{"name": "open", "events": [{"time": 0.5, "function": "Boom"}]}]}]}]})",
     "dir/t.json: A: Animator.clips[0].events[0].function: unknown operation 'Boom': no component "
     "of 'A' has it"},
    {"missing include", R"({"include": ["common/missing.json"]})",
     "dir/common/missing.json: no such file"},
    {"empty file", "",
     "dir/t.json: line 1, column 1: syntax error while parsing value - unexpected end of input; "
     "expected '[', '{', or a literal"},
    {"truncated file", R"({"objects": [{"name": "A")",
     "dir/t.json: line 1, column 26: syntax error while parsing object - unexpected end of input; "
     "expected '}'"},
    {"top level not an object", R"([1, 2])",
     "dir/t.json: a scene file holds one JSON object, got an array of 2"},
    {"objects not a list", R"({"objects": {"name": "A"}})",
     "dir/t.json: objects: expected an array of objects"},
    {"object not an object", R"({"objects": [5]})",
     "dir/t.json: objects[0]: expected an object, got 5"},
    {"name not text", R"({"objects": [{"name": 5}]})",
     "dir/t.json: objects[0]: name: expected a text, got 5"},
    {"active not a flag", R"({"objects": [{"name": "A", "active": "yes"}]})",
     "dir/t.json: A: active: expected true or false, got the text 'yes'"},
    {"position not numbers", R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})",
     "dir/t.json: A: position: expected an array of 3 numbers; entry 1 got the text 'up'"},
    {"rotation of two numbers", R"({"objects": [{"name": "A", "rotation": [0, 90]}]})",
     "dir/t.json: A: rotation: expected 3 Euler angles in degrees or a quaternion x, y, z, w, got "
     "an array of 2"},
    {"components not a list",
     R"({"objects": [{"name": "A", "components": {"component": "Probe"}}]})",
     "dir/t.json: A: components: expected an array, got an object"},
    {"component without its type", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
     "dir/t.json: A: components[0]: expected an object with a \"component\" type name"},
    {"enabled not a flag",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "enabled": 1}]}]})",
     "dir/t.json: A: Probe.enabled: expected true or false, got 1"},
    {"layer index out of range", R"({"layers": {"Walls": 40}})",
     "dir/t.json: layers.Walls: expected a layer index from 0 to 31, got 40"},
    {"unknown navigation setting", R"({"navigation": {"cellsize": 0.1}})",
     "dir/t.json: navigation.cellsize: unknown navigation setting"},
    {"children not a list", R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
     "dir/t.json: A: children: expected an array of objects, got an object"},
    {"broken template", R"({"templates": [{"name": "T", "components": [{"component": "Nope"}]}]})",
     "dir/t.json: @templates/T: Nope: unknown component type"},
    {"flag where a number goes",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "count": true}]}]})",
     "dir/t.json: A: Probe.count: expected an integer, got true"},
    {"scale beyond a float", R"({"objects": [{"name": "A", "scale": [1, -1e39, 1]}]})",
     "dir/t.json: A: scale: expected an array of 3 numbers; entry 1: the number -1e+39 is out of "
     "range"},
    {"rotation beyond a float", R"({"objects": [{"name": "A", "rotation": [0, 0, 0, 1e39]}]})",
     "dir/t.json: A: rotation: expected an array of 4 numbers; entry 3: the number 1e+39 is out "
     "of range"},
    {"float list entry beyond a float",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "offset": [0, 1e40, 0]}]}]})",
     "dir/t.json: A: Probe.offset: expected an array of 3 numbers; entry 1: the number 1e+40 is "
     "out of range"},
    {"navigation number beyond a float", R"({"navigation": {"agentHeight": 1e39}})",
     "dir/t.json: navigation.agentHeight: the number 1e+39 is out of range"},
    {"navigation integer beyond an int", R"({"navigation": {"vertsPerPoly": 4294967302}})",
     "dir/t.json: navigation.vertsPerPoly: the number 4294967302 is out of range"},
    {"sound length beyond a float", R"({"sounds": [{"name": "door", "length": 1e300}]})",
     "dir/t.json: sounds[0].length: the number 1e+300 is out of range"},
    {"navigation grid under one cell",
     R"({"navigation": {"cellSize": 80}, "objects": [{"name": "Floor",
         "components": [{"component": "BoxCollider", "size": [12, 0.2, 12]}]}]})",
     "dir/t.json: navigation.cellSize: cells of 80 m leave the grid over the 12 x 12 m of the "
     "scene's colliders under one cell across"},
    {"collider reaching too far, even inactive",
     R"({"objects": [{"name": "Floor", "active": false, "scale": [1e30, 1, 1],
         "components": [{"component": "BoxCollider"}]}]})",
     "dir/t.json: Floor: BoxCollider: reaches beyond 100000 m from the origin"},
    {"text where a list goes",
     R"({"objects": [{"name": "A", "components": [{"component": "Probe", "targets": "A"}]}]})",
     "dir/t.json: A: Probe.targets: expected an array, got the text 'A'"},
};

// Joins the scene fixture with the table above, so each row runs as its own test on a fresh
// engine.
class LoadErrorTest : public SceneFileTest, public ::testing::WithParamInterface<LoadErrorCase>
{
};

TEST_P(LoadErrorTest, NamesTheFileAndPlace)
{
    // The file name is given, not opened. Its folder still matters: the missing include is looked
    // up beside it, as dir/common/missing.json.
    const SceneData data = ReadSceneText(GetParam().json, "dir/t.json");
    EXPECT_FALSE(data.Ok());
    const std::vector<std::string> lines = Lines(data);
    ASSERT_FALSE(lines.empty());
    // One mistake may lead to further lines, so it is enough that one of them holds the expected
    // text.
    EXPECT_THAT(lines, Contains(HasSubstr(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(EachKind, LoadErrorTest, ::testing::ValuesIn(kLoadErrors),
                         [](const auto& info)
                         {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them to be unique. \"wrong vector\" becomes
                             // wrong_vector, so two cases must not differ in punctuation alone.
                             std::string name = info.param.name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values, which a plain char can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

/// A scratch folder of scene files, removed afterwards.
class SceneFolder
{
public:
    // The folder is named after the running test, so tests with different names do not write into
    // each other's files.
    SceneFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("eh-scenes-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        // Clears what a run that ended before the destructor may have left behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~SceneFolder() { std::filesystem::remove_all(path_); }

    void Write(const std::string& name, const std::string& text) const
    {
        // Lets a name hold folders, such as common/ui.json, without a separate call.
        std::filesystem::create_directories((path_ / name).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next read. Writing a name again replaces the old text.
        std::ofstream(path_ / name) << text;
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST_F(SceneFileTest, IncludedFilesShareObjectsSettingsAndReferences)
{
    SceneFolder folder;
    // The button in the included file targets Level, which only the including file defines, while
    // Level refers back to Canvas. References must therefore be resolved after the files are
    // joined.
    folder.Write("common/ui.json", R"({"layers": {"UI": 5},
        "sounds": [{"name": "click", "file": "click.wav"}],
        "objects": [{"name": "Canvas", "layer": "UI", "components": [
          {"component": "Button", "onClick": [{"target": "Level", "operation": "Ping",
                                          "argumentKind": 1}]}]}]})");
    folder.Write("level.json", R"({"include": ["common/ui.json"],
        "objects": [{"name": "Level", "components": [{"component": "Probe", "partner": "Canvas"}]}]})");
    const SceneData data = ReadSceneFile(folder.Path() / "level.json");
    ASSERT_TRUE(data.Ok()) << data.problems.front().Text();
    ASSERT_EQ(data.Objects().Roots().size(), 2u);
    // Objects of an included file come before those of the file that includes it.
    EXPECT_EQ(data.Objects().Roots()[0]->name, "Canvas");
    EXPECT_EQ(data.Objects().Roots()[0]->layer, 5);
    EXPECT_EQ(FindByPath(data.Objects(), "Level")->GetComponent<Probe>()->partner.Get(),
              data.Objects().Roots()[0].get());
    ASSERT_EQ(data.settings.sounds.size(), 1u);
    // The included file says click.wav relative to itself; the path is rewritten to be relative to
    // the folder of the scene that was opened.
    EXPECT_EQ(data.settings.sounds[0].file, "common/click.wav");
}

TEST_F(SceneFileTest, IncludeCyclesAreReported)
{
    SceneFolder folder;
    folder.Write("a.json", R"({"include": ["b.json"]})");
    folder.Write("b.json", R"({"include": ["a.json"]})");
    const SceneData data = ReadSceneFile(folder.Path() / "a.json");
    // The problem is placed at the include that closes the circle, the first entry of b.json, not
    // at the file that was opened.
    EXPECT_THAT(Lines(data), Contains(HasSubstr("b.json: include[0]: includes itself")));
}

TEST_F(SceneFileTest, EachFileIsReadOncePerSceneHoweverOftenItIsIncluded)
{
    SceneFolder folder;
    folder.Write("shared.json", R"({"objects": [{"name": "Shared"}]})");
    folder.Write("left.json", R"({"include": ["shared.json", "shared.json"]})");
    folder.Write("right.json", R"({"include": ["shared.json"], "objects": [{"name": "Right"}]})");
    // shared.json is now named four times: twice in left.json, once in right.json and once here as
    // ./shared.json. The different spelling must still count as the same file, or Shared would
    // appear twice.
    folder.Write("level.json", R"({"include": ["left.json", "right.json", "./shared.json"]})");
    const SceneData data = ReadSceneFile(folder.Path() / "level.json");
    ASSERT_TRUE(data.Ok()) << data.problems.front().Text();
    ASSERT_EQ(data.Objects().Roots().size(), 2u);
    EXPECT_EQ(data.Objects().Roots()[0]->name, "Shared");
    EXPECT_EQ(data.Objects().Roots()[1]->name, "Right");
}

// A file read again is not parsed again while its text is the same; an edit must still show.
TEST_F(SceneFileTest, ReadingAgainSeesEveryEditOfTheFiles)
{
    SceneFolder folder;
    // Reads the scene afresh and sums it up in one string: the first and last root names, or the
    // first problem. Included objects come first, so the name before the plus is from shared.json
    // and the one after it from level.json.
    const auto rootName = [&]
    {
        const SceneData data = ReadSceneFile(folder.Path() / "level.json");
        if (!data.Ok())
            return "problem: " + data.problems.front().Text();
        return data.Objects().Roots().front()->name + "+" + data.Objects().Roots().back()->name;
    };
    folder.Write("shared.json", R"({"objects": [{"name": "Shared"}]})");
    folder.Write("level.json", R"({"include": ["shared.json"], "objects": [{"name": "Alpha"}]})");
    EXPECT_EQ(rootName(), "Shared+Alpha");
    // Nothing was written in between, so this read may reuse the earlier parse and must give the
    // same scene.
    EXPECT_EQ(rootName(), "Shared+Alpha");
    // The same length, another text.
    folder.Write("level.json", R"({"include": ["shared.json"], "objects": [{"name": "Omega"}]})");
    EXPECT_EQ(rootName(), "Shared+Omega");
    // Only the included file changes here, so checking just the opened file for edits would miss
    // it.
    folder.Write("shared.json", R"({"objects": [{"name": "Common"}]})");
    EXPECT_EQ(rootName(), "Common+Omega");
    // The closing bracket and brace are missing, so the read must fail and not fall back on the
    // last good text.
    folder.Write("level.json", R"({"include": ["shared.json"], "objects": [{"name": "Omega"})");
    EXPECT_THAT(rootName(), HasSubstr("level.json: line 1"));
    // After the failure a repaired file must load again, and shared.json must still show its own
    // edit.
    folder.Write("level.json", R"({"include": ["shared.json"], "objects": [{"name": "Alpha"}]})");
    EXPECT_EQ(rootName(), "Common+Alpha");
}

TEST_F(SceneFileTest, IncludesAreCappedInFilesAndBytes)
{
    SceneFolder folder;
    std::string many = R"({"include": [)";
    // More files than the limit, each valid on its own, so only their number can be the problem.
    for (int i = 0; i < 300; ++i)
    {
        folder.Write("part" + std::to_string(i) + ".json", "{}");
        many += (i ? ", " : "") + ("\"part" + std::to_string(i) + ".json\"");
    }
    folder.Write("many.json", many + "]}");
    // The opened file counts too: with include[0] to include[254] it makes 256 files, so
    // include[255] is the first one too many. Reading stops there with a single problem instead of
    // one for each file left.
    EXPECT_THAT(Lines(ReadSceneFile(folder.Path() / "many.json")),
                ElementsAre(HasSubstr("many.json: include[255]: the scene pulls in more than 256 "
                                      "files")));

    // Sparse files: no disk is used for their size.
    folder.Write("big.json", "{}");
    // One byte more than 64 MiB, so this file is refused for its own size.
    std::filesystem::resize_file(folder.Path() / "big.json", (64u << 20) + 1);
    folder.Write("half.json", "{}");
    // 40 MiB is within the limit for one file, but two of them make 80 MiB and break the limit for
    // the scene as a whole.
    std::filesystem::resize_file(folder.Path() / "half.json", 40u << 20);
    folder.Write("level.json", R"({"include": ["big.json"]})");
    EXPECT_THAT(
        Lines(ReadSceneFile(folder.Path() / "level.json")),
        ElementsAre(HasSubstr("big.json: cannot read: is larger than the limit of 64 MiB")));
    folder.Write("level.json", R"({"include": ["half.json", "half2.json"]})");
    // The copy only has to exist before the read below; level.json may name it earlier.
    std::filesystem::copy_file(folder.Path() / "half.json", folder.Path() / "half2.json");
    const std::vector<std::string> lines = Lines(ReadSceneFile(folder.Path() / "level.json"));
    // The first half is accepted, and the problem names the second, whose size takes the total
    // over the limit. No other line is expected, although the padded files hold more than valid
    // JSON.
    EXPECT_THAT(lines, ElementsAre(HasSubstr("half2.json: the files of the scene together are "
                                             "larger than the limit of 64 MiB")));
}

// Parse trees, not text, are most of a load's memory: a small file of empty objects makes a
// tree fifty times its size. The values are counted as each file is read, and the first file
// beyond the budget ends the gathering: no file after it is read.
TEST_F(SceneFileTest, IncludesAreCappedInJsonValuesAndStopAtTheFirstFileBeyond)
{
    SceneFolder folder;
    std::string emptyObjects = R"({"x": [{})";
    for (int i = 0; i < 120000; ++i)
        emptyObjects += ",{}";
    emptyObjects += "]}";
    std::string level = R"({"include": [)";
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i)
    {
        folder.Write("p" + std::to_string(i) + ".json", emptyObjects);
        level += (i ? ", " : "") + ("\"p" + std::to_string(i) + ".json\"");
    }
    folder.Write("level.json", level + "]}");
    const std::vector<std::string> lines = Lines(ReadSceneFile(folder.Path() / "level.json"));
    std::vector<std::string> refusals;
    for (const std::string& line : lines)
    {
        if (line.find("the files of the scene together hold more than 3145728 JSON values") !=
            std::string::npos)
            refusals.push_back(line);
    }
    ASSERT_EQ(refusals.size(), 1u) << testing::PrintToString(lines);
    const auto at = refusals[0].rfind("/p") + 2;
    const int refused = std::stoi(refusals[0].substr(at));
    EXPECT_EQ(refused, 26) << "3 Mi values, 120,001 a file";
    for (int later = refused + 1; later < kFiles; ++later)
        EXPECT_THAT(lines, Not(Contains(HasSubstr("/p" + std::to_string(later) + ".json"))));
}

TEST_F(SceneFileTest, SpecialFilesAreRefusedWithoutBlocking)
{
    SceneFolder folder;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The kind
    // of file must be found out without such an open, or the test would hang.
    ASSERT_EQ(::mkfifo((folder.Path() / "pipe.json").c_str(), 0600), 0);
    // /dev/zero never ends and /dev/null is empty at once, so neither can be told by its size.
    // Absolute paths are used as they stand, and one refused include does not keep the next from
    // being checked.
    folder.Write("level.json", R"({"include": ["pipe.json", "/dev/zero", "/dev/null"]})");
    EXPECT_THAT(Lines(ReadSceneFile(folder.Path() / "level.json")),
                ElementsAre(HasSubstr("pipe.json: cannot read: is not a regular file"),
                            HasSubstr("/dev/zero: cannot read: is not a regular file"),
                            HasSubstr("/dev/null: cannot read: is not a regular file")));
}

TEST_F(SceneFileTest, SceneThatFailsToLoadLeavesNothingBehind)
{
    SceneFolder folder;
    // The order in the manifest gives the scene numbers used below: 0 is Good and 1 is Bad.
    folder.Write("manifest.json", R"({"scenes": [{"name": "Good", "file": "good.json"},
                                                 {"name": "Bad", "file": "bad.json"}]})");
    folder.Write("good.json", R"({"sounds": [{"name": "door", "synth": "thud"}],
        "layers": {"Interact": 8}, "navigation": {"agentRadius": 0.25},
        "templates": [{"name": "Ghost"}],
        "objects": [{"name": "Hall", "components": [{"component": "Probe", "partner": "@templates/Ghost"}]}]})");
    // Repeats the sound name and the navigation setting of good.json with other values and adds
    // its own layer and template, so that anything taken over from it would show. The reference to
    // Nowhere is what makes it fail.
    folder.Write("bad.json", R"({"sounds": [{"name": "door", "synth": "noise"}],
        "layers": {"Cellar": 9}, "navigation": {"agentRadius": 0.75},
        "templates": [{"name": "Spider"}],
        "objects": [{"name": "Cellar", "components": [{"component": "Probe", "partner": "Nowhere"}]}]})");
    std::vector<SceneProblem> problems;
    const auto catalog = SceneCatalog::Read(folder.Path(), problems);
    ASSERT_TRUE(catalog) << problems.front().Text();
    // The scene manager needs the catalog before it can load scenes by number.
    catalog->Attach(GetEngine());
    SceneManager& scenes = GetEngine().Scenes();

    ASSERT_TRUE(scenes.LoadSceneNow(0));
    ASSERT_TRUE(scenes.LoadSceneNow(0)); // a reload replaces its templates
    // The failure must come before anything of the running scene is replaced; the checks below
    // look for traces of the bad scene in each part of the engine.
    EXPECT_FALSE(scenes.LoadSceneNow(1));

    EXPECT_EQ(scenes.ActiveName(), "Good");
    EXPECT_NE(scenes.Active().Find("Hall"), nullptr);
    // Still one after loading Good twice, so the templates were replaced and not added to.
    EXPECT_EQ(scenes.Templates().Roots().size(), 1u);
    EXPECT_EQ(scenes.Templates().Find("Spider"), nullptr);
    // The reference must lead to the template the manager holds now, not to the one from before
    // the reload.
    EXPECT_EQ(scenes.Active().Find("Hall")->GetComponent<Probe>()->partner.Get(),
              scenes.Templates().Find("Ghost"));
    EXPECT_EQ(GetEngine().Audio().Clip("door").synth, "thud");
    EXPECT_EQ(GetEngine().Physics().NameToLayer("Interact"), 8);
    // -1 is the answer for a layer name that is not known.
    EXPECT_EQ(GetEngine().Physics().NameToLayer("Cellar"), -1);
    EXPECT_EQ(GetEngine().Nav().Settings().agentRadius, 0.25f);
    // The reason for the failed load goes to the engine's error log, with the full path of the
    // file.
    EXPECT_THAT(Errors(), Contains((folder.Path() / "bad.json").string() +
                                   ": Cellar: Probe.partner: the path 'Nowhere' names nothing"));
}

TEST_F(SceneFileTest, InstalledObjectsWakeWithEveryReferenceInPlace)
{
    // A comes before B in the file but refers to it, so the reference could not be set while A was
    // being read.
    SceneData data = ReadSceneText(R"({"objects": [
        {"name": "A", "components": [{"component": "Probe", "partner": "B"}]}, {"name": "B"}]})",
                                   "wake.json");
    ASSERT_TRUE(data.Ok());
    // Installing moves the objects out of the data and into the world, so look them up in the
    // world afterwards and do not install the same data twice.
    InstallScene(data, World(), GetEngine());
    SceneObject* a = World().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    // The reference still leads to B after the move, so the objects themselves changed owner and
    // the links between them stayed intact.
    EXPECT_EQ(a->GetComponent<Probe>()->partner.Get(), World().Find("B"));
    EXPECT_TRUE(data.Objects().Roots().empty());
}

} // namespace
