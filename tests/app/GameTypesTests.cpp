#include "GameTypes.h"
#include "platform/Engine.h"
#include "platform/scene/Registry.h"
#include "support/SceneCheck.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

// A reference the code dereferences without asking must be required, so that `check` names a
// scene that leaves it empty; one the code tests first is optional. Undeclared ones are neither.
TEST(GameTypes, EveryReferenceFieldIsDeclaredRequiredOrOptional)
{
    RegisterAllTypes();
    std::string undeclared;
    for (const auto& type : eh::Registry::Get().Types())
    {
        for (const eh::FieldInfo& field : type->fields)
        {
            if (field.holds && !field.required && !field.optional)
                undeclared += type->name + "." + field.name + "\n";
        }
    }
    EXPECT_EQ(undeclared, "") << "declare each of these .Required() or .Optional()";
}

TEST(GameTypes, CheckNamesTheLevelsEmptyCameraField)
{
    RegisterAllTypes();
    eh::Engine scratch;
    const std::filesystem::path file = std::filesystem::path(EH_SCENES_DIR) / "Level1.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string field = "\"FpsCam\": \"Player/CameraRig/MainCamera\",";
    const size_t at = scene.find(field);
    ASSERT_NE(at, std::string::npos);
    scene.erase(at, field.size());
    EXPECT_THAT(eh::test::CheckSceneText(scene, file),
                ::testing::ElementsAre(file.string() + ": Systems/Level: LevelManager.FpsCam: is "
                                                       "required but not set"));
}

} // namespace
