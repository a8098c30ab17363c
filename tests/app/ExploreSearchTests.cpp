#include "app/ExploreSearch.h"

#include "GameTypes.h"

#include <gmock/gmock.h>

using namespace eh;
using namespace eh::app;

namespace
{

const std::filesystem::path kGameScenes = EH_SCENES_DIR;

SceneCatalog ReadCatalog(const std::filesystem::path& folder)
{
    RegisterAllTypes();
    std::vector<SceneProblem> problems;
    std::optional<SceneCatalog> catalog = SceneCatalog::Read(folder, problems);
    EXPECT_TRUE(catalog) << (problems.empty() ? "" : problems.front().Text());
    return std::move(*catalog);
}

class SearchFromTheStartTest : public ::testing::TestWithParam<int>
{
};

// The search's bound is what every shipped level's win must fit in from its first frame, with
// nothing done: the deepest state a run can be checked in needs no more.
TEST_P(SearchFromTheStartTest, WinsTheShippedLevel)
{
    const SceneCatalog catalog = ReadCatalog(kGameScenes);
    ExploreConfig config;
    config.level = GetParam();
    const ExploreRunResult search = SearchForWin(catalog, Settings{}, config, Script{});
    EXPECT_EQ(search.ending, RunEnding::Win) << search.why;

    std::printf("level %d: search %s after %llu frames\n", GetParam(), RunEndingName(search.ending),
                static_cast<unsigned long long>(search.frames));
}

INSTANTIATE_TEST_SUITE_P(Levels, SearchFromTheStartTest, ::testing::Values(1, 2, 3, 4));

} // namespace
