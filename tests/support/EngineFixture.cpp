/*
 * Gives each test a fresh engine with one empty scene, runs it in fixed frames and keeps its log
 * lines for the query methods.
 */
#include "support/EngineFixture.h"

#include <cmath>

namespace eh::test
{

EngineFixture::EngineFixture() : engine_(std::make_unique<Engine>())
{
    sink_ = Log::AddSink(
        [this](LogKind kind, std::string_view text) {
            lines_.push_back(LogLine{kind, std::string(text)});
        });
    engine_->Scenes().SetScenes({"Test"}, [](int, Scene&) { return true; });
    engine_->Scenes().LoadSceneNow(0);
}

EngineFixture::~EngineFixture()
{
    // The engine goes first, while the sink and the line list still exist, so anything it logs on
    // shutdown has somewhere to go.
    engine_.reset();
    Log::RemoveSink(sink_);
}

void EngineFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        engine_->Frame(kFrame);
    }
}

void EngineFixture::StepSeconds(float seconds)
{
    // Rounds because a float quotient can land just under a whole number, where truncation would
    // lose a frame.
    Step(static_cast<int>(std::lround(seconds / kFrame)));
}

std::vector<std::string> EngineFixture::Errors() const
{
    std::vector<std::string> errors;
    for (auto& line : lines_)
    {
        if (line.kind == LogKind::Error)
            errors.push_back(line.text);
    }
    return errors;
}

std::vector<std::string> EngineFixture::Infos() const
{
    std::vector<std::string> infos;
    for (auto& line : lines_)
    {
        if (line.kind == LogKind::Info)
            infos.push_back(line.text);
    }
    return infos;
}

int EngineFixture::CountLines(std::string_view text) const
{
    int count = 0;
    for (auto& line : lines_)
    {
        // Matches part of a line, and counts a line once however often the text occurs in it.
        if (line.text.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

} // namespace eh::test
