#pragma once

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace eh::test
{

struct LogLine
{
    LogKind kind;
    std::string text;
};

/// A fresh engine per test with one empty running scene, fixed 1/60 s frames and the log captured.
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture();
    ~EngineFixture() override;

    static constexpr float kFrame = 1.0f / 60.0f;

    Engine& GetEngine() { return *engine_; }
    Scene& World() { return engine_->Scenes().Active(); }
    /// A new root object in the running scene (woken at once when active).
    SceneObject& Spawn(const std::string& name) { return World().CreateObject(name); }

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    /// How many log lines contain `text`.
    int CountLines(std::string_view text) const;
    void ClearLog() { lines_.clear(); }

private:
    std::unique_ptr<Engine> engine_;
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

} // namespace eh::test
