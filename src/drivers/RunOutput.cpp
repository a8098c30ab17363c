#include "drivers/RunOutput.h"

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/libs/AnalyticsLibrary.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace eh::app
{
namespace
{
std::string PlacementLabel(const std::string& placement, const AdsAccount& account)
{
    if (placement == account.interstitialUnitId)
        return "interstitialUnitId";
    if (placement == account.rewardedUnitId)
        return "rewardedUnitId";
    return placement.empty() ? "none" : "otherUnit";
}
} // namespace

RunOutput::~RunOutput()
{
    if (logSink_)
        Log::RemoveSink(logSink_);
    if (analyticsSink_)
        AnalyticsLibrary::Get().RemoveSink(analyticsSink_);
}

void RunOutput::Flush()
{
    std::lock_guard lock(mutex_);
    out_.flush();
}

void RunOutput::Write(std::string_view kind, std::string_view text)
{
    // Advertisement events come from the advertising library's thread while the main thread
    // waits for it, so the engine's clock is still.
    const double time = Engine::Exists() ? Engine::Get().time.time : 0.0;
    char stamp[48];
    std::snprintf(stamp, sizeof(stamp), "%llu %.3f ",
                  static_cast<unsigned long long>(frame_.load()), time);
    // Written piece by piece, line breaks in the text as spaces: a line costs no allocation.
    const std::lock_guard lock(mutex_);
    out_ << stamp << kind << ' ';
    for (size_t at = 0; at < text.size();)
    {
        const size_t brk = std::min(text.find_first_of("\r\n", at), text.size());
        out_.write(text.data() + at, static_cast<std::streamsize>(brk - at));
        if (brk < text.size())
        {
            out_.put(' ');
        }
        at = brk + 1;
    }
    out_.put('\n');
}

int CheckedExitStatus(std::ostream& out, std::ostream& err, std::string_view command, int status)
{
    out.flush();
    if (out)
        return status;
    err << "escape-house " << command
        << ": the standard output could not be written (a full disk or a closed pipe); its lines "
           "are lost\n";
    return 1;
}

void RunOutput::CaptureLog()
{
    if (logSink_)
        Log::RemoveSink(logSink_);
    logSink_ = Log::AddSink([this](LogKind kind, std::string_view text)
                            { Write(kind == LogKind::Error ? "error" : "info", text); });
}

void RunOutput::CaptureAnalytics(const AdsAccount& account)
{
    if (analyticsSink_)
        AnalyticsLibrary::Get().RemoveSink(analyticsSink_);
    analyticsSink_ = AnalyticsLibrary::Get().AddSink(
        [this, account](const AnalyticsEvent& event)
        {
            if (event.kind == AnalyticsEvent::Kind::Design)
            {
                Write("design", event.name);
                return;
            }
            // Describe() gives "ad <action> <ad type> <network>" and leaves the placement out.
            const std::string described = event.Describe();
            Write("ad", described.substr(described.find(' ') + 1) + " " +
                            PlacementLabel(event.placement, account));
        });
}

} // namespace eh::app
