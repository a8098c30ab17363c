#pragma once

#include "platform/scene/SceneChecker.h"
#include "platform/scene/SceneFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace eh::test
{

/// Reads `json` as the scene file `file` and returns the checker's lines for it
/// ("file: object: Component.field: message"). The text itself must read without problems.
inline std::vector<std::string> CheckSceneText(std::string_view json,
                                               const std::filesystem::path& file)
{
    const SceneData data = ReadSceneText(json, file);
    EXPECT_TRUE(data.Ok()) << (data.problems.empty() ? "" : data.problems.front().Text());
    std::vector<SceneProblem> problems;
    CheckSceneData(data, problems);
    std::vector<std::string> lines;
    for (const SceneProblem& problem : problems)
        lines.push_back(problem.Text());
    return lines;
}

} // namespace eh::test
