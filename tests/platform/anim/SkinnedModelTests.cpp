/*
 * Loads the creature's model file and judges its animation by measuring poses. A clip is sampled
 * at a time, the resulting pose is turned into one matrix per joint in the model's space, and
 * positions, angles or skinned vertices are compared with what the game relies on. The fixture
 * loads the file afresh for each of its tests, while the last test loads a cut-off and a missing
 * file to check the error text.
 */
#include "platform/anim/SkinnedModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace eh;

namespace
{

const std::filesystem::path kCreature =
    std::filesystem::path(EH_ASSETS_DIR) / "creature" / "creature.glb";

class CreatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests may take a
        // loaded model for granted.
        ASSERT_TRUE(LoadSkinnedModel(kCreature, model, error)) << error;
    }

    int JointNamed(const std::string& name) const
    {
        for (size_t j = 0; j < model.joints.size(); ++j)
            if (model.joints[j].name == name)
                return static_cast<int>(j);
        ADD_FAILURE() << "no joint " << name;
        // The failure is already recorded; 0 just gives the caller an index it can use in a model
        // that has joints.
        return 0;
    }

    /// Where a joint is in the model's space at `time` into `clip`.
    glm::vec3 JointAt(const std::string& clip, const std::string& joint, float time) const
    {
        const auto globals = model.Globals(model.Sample(model.FindClip(clip), time));
        // The fourth column of a joint's matrix holds its position.
        return glm::vec3(globals[static_cast<size_t>(JointNamed(joint))][3]);
    }

    SkinnedModel model;
};

TEST_F(CreatureTest, HasItsFourClipsAtTheLengthsTheScenesGiveThem)
{
    struct Clip
    {
        const char* name;
        float length;
    };
    for (const Clip& clip :
         {Clip{"Idle", 2.0f}, Clip{"Walk", 0.8f}, Clip{"Attack", 1.0f}, Clip{"Scream", 1.5f}})
    {
        const SkinClip* found = model.FindClip(clip.name);
        ASSERT_NE(found, nullptr) << clip.name;
        EXPECT_NEAR(found->length, clip.length, 0.02f) << clip.name;
    }
}

TEST_F(CreatureTest, TheRestPoseSkinsEveryVertexToWhereItWasModelled)
{
    // With no clip, Sample gives the rest pose. There the joint matrices and the inverse bind
    // matrices should cancel out, leaving each vertex in place.
    const std::vector<glm::mat4> skin = model.SkinMatrices(model.Sample(nullptr, 0.0f));
    size_t vertices = 0;
    for (const SkinPrimitive& primitive : model.primitives)
    {
        for (const SkinVertex& v : primitive.vertices)
        {
            glm::vec4 moved(0.0f);
            for (int k = 0; k < 4; ++k)
                moved += v.weights[k] *
                         (skin[static_cast<size_t>(v.joints[k])] * glm::vec4(v.position, 1.0f));
            // This also catches weights that do not add up to 1: a vertex 1 m from the origin with
            // a sum of 0.99 lands 1 cm off, ten times the limit.
            ASSERT_LT(glm::length(glm::vec3(moved) - v.position), 1e-3f);
            ++vertices;
        }
    }
    // Without this, a model with no vertices would pass the loop above.
    EXPECT_GT(vertices, 1000u);
}

TEST_F(CreatureTest, APlantedFootKeepsStillOnTheFloorAtTheChaseSpeed)
{
    // The body moves forward (-Z) at 2 m/s, the enemy's chase speed; in the model's space a
    // planted foot therefore runs back at 2 m/s, which on the floor is standing still.
    constexpr float kChaseSpeed = 2.0f;
    const float step = 1.0f / 60.0f;
    int planted = 0;
    for (const char* foot : {"foot.L", "foot.R"})
    {
        // 0.8 s is the length of the walk; stopping before t + step passes it keeps both samples
        // within one stride.
        for (float t = 0.0f; t + step <= 0.8f; t += step)
        {
            const glm::vec3 a = JointAt("Walk", foot, t);
            const glm::vec3 b = JointAt("Walk", foot, t + step);
            if (std::max(a.y, b.y) > 0.08f)
                continue; // lifted: swinging forward
            ++planted;
            // Backward is +Z here: a planted foot moves 2/60 = 0.033 m per frame, which gives 2
            // m/s and leaves 0 after the subtraction.
            const float floorSpeed = (b.z - a.z) / step - kChaseSpeed;
            EXPECT_NEAR(floorSpeed, 0.0f, 0.25f) << foot << " at " << t;
        }
    }
    EXPECT_GT(planted, 20) << "each foot spends part of the stride on the floor";
}

TEST_F(CreatureTest, TheJawDropsWhenItScreams)
{
    // The jaw joint sits at its hinge: what opens is the angle between jaw and head.
    const auto opening = [&](const char* clip, float time)
    {
        const auto globals = model.Globals(model.Sample(model.FindClip(clip), time));
        // Taking the 3x3 part drops the position, so just the direction each joint faces is
        // compared.
        const glm::vec3 head =
            glm::mat3(globals[static_cast<size_t>(JointNamed("head"))]) * glm::vec3(0, 0, -1);
        const glm::vec3 jaw =
            glm::mat3(globals[static_cast<size_t>(JointNamed("jaw"))]) * glm::vec3(0, 0, -1);
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; hence the clamp.
        return glm::degrees(std::acos(
            std::clamp(glm::dot(glm::normalize(head), glm::normalize(jaw)), -1.0f, 1.0f)));
    };
    EXPECT_GT(opening("Scream", 1.0f), opening("Idle", 0.0f) + 25.0f);
}

TEST(SkinnedModelTest, ABadFileIsNamedWithWhatIsWrong)
{
    const auto folder = std::filesystem::temp_directory_path() / "eh-skin-test";
    std::filesystem::create_directories(folder);
    const auto truncated = folder / "truncated.glb";
    {
        // The first half of a real file starts out correctly and then breaks off. Both streams are
        // closed before the load below, so the shortened file is complete on disk.
        std::ifstream in(kCreature, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    SkinnedModel model;
    std::string error;
    EXPECT_FALSE(LoadSkinnedModel(truncated, model, error));
    EXPECT_NE(error.find("truncated.glb"), std::string::npos) << error;
    // A failed load leaves no half-filled skeleton behind.
    EXPECT_TRUE(model.joints.empty());
    EXPECT_FALSE(LoadSkinnedModel(folder / "missing.glb", model, error));
    EXPECT_NE(error.find("missing.glb"), std::string::npos) << error;
}

} // namespace
