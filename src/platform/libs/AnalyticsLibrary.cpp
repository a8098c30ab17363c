#include "platform/libs/AnalyticsLibrary.h"

#include "platform/libs/LibraryErrors.h"
#include "platform/store/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

namespace eh
{
namespace
{
// Held events of a library that is never initialised must not grow without end.
constexpr std::size_t kMaxHeld = 10000;

const char* ActionName(AdAction action)
{
    switch (action)
    {
    case AdAction::Loaded:
        return "loaded";
    case AdAction::Show:
        return "show";
    case AdAction::FailedShow:
        return "failed_show";
    case AdAction::RewardReceived:
        return "reward_received";
    }
    return "unknown";
}

const char* TypeName(AdType type)
{
    return type == AdType::Interstitial ? "interstitial" : "rewarded_video";
}
} // namespace

std::string AnalyticsEvent::ToJsonLine() const
{
    nlohmann::ordered_json line;
    line["n"] = number;
    if (kind == Kind::Design)
    {
        line["type"] = "design";
        line["name"] = name;
    }
    else
    {
        line["type"] = "ad";
        line["action"] = ActionName(action);
        line["adType"] = TypeName(adType);
        line["network"] = network;
        line["placement"] = placement;
    }
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump
    // would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string AnalyticsEvent::Describe() const
{
    if (kind == Kind::Design)
        return "design " + name;
    return std::string("ad ") + ActionName(action) + " " + TypeName(adType) + " " + network;
}

AnalyticsLibrary& AnalyticsLibrary::Get()
{
    static AnalyticsLibrary library;
    return library;
}

void AnalyticsLibrary::Configure(const AnalyticsAccount& account)
{
    std::lock_guard lock(mutex_);
    account_ = account;
}

void AnalyticsLibrary::SetEventFile(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    // Closing the old stream and clearing fileFailed_ gives the new path a fresh start;
    // WriteLocked opens it at the next event.
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    file_ = file;
    fileFailed_ = false;
}

void AnalyticsLibrary::Initialize()
{
    std::lock_guard lock(mutex_);
    ++initializeCount_;
    if (initialized_)
        return;
    initialized_ = true;
    if (account_.gameKey.empty() || account_.secretKey.empty())
        ReportLibraryError("Analytics: the game key or secret key is not set; events are kept on "
                           "this device only");
    // Held events get their numbers here, not when they were sent, so dropped ones leave no gap:
    // three held events become 1 to 3 and the next one sent is 4.
    while (!held_.empty())
    {
        DeliverLocked(held_.front());
        held_.pop_front();
    }
}

bool AnalyticsLibrary::IsInitialized() const
{
    std::lock_guard lock(mutex_);
    return initialized_;
}

int AnalyticsLibrary::InitializeCount() const
{
    std::lock_guard lock(mutex_);
    return initializeCount_;
}

void AnalyticsLibrary::NewDesignEvent(const std::string& name)
{
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::Design;
    event.name = name;
    Send(std::move(event));
}

void AnalyticsLibrary::NewAdEvent(AdAction action, AdType adType, const std::string& network,
                                  const std::string& placement)
{
    AnalyticsEvent event;
    event.kind = AnalyticsEvent::Kind::Advertisement;
    event.action = action;
    event.adType = adType;
    event.network = network;
    event.placement = placement;
    Send(std::move(event));
}

void AnalyticsLibrary::Send(AnalyticsEvent event)
{
    std::lock_guard lock(mutex_);
    if (initialized_)
    {
        DeliverLocked(event);
        return;
    }
    // With 10000 events held, the oldest goes to make room, so the newest 10000 survive. The error
    // line comes once, until Reset clears the flag.
    if (held_.size() == kMaxHeld)
    {
        if (!dropReported_)
            ReportLibraryError("Analytics: not initialised; dropping the oldest held events");
        dropReported_ = true;
        held_.pop_front();
    }
    held_.push_back(std::move(event));
}

void AnalyticsLibrary::DeliverLocked(AnalyticsEvent& event)
{
    event.number = ++delivered_;
    WriteLocked(event);
    for (const auto& [id, sink] : sinks_)
        sink(event);
}

void AnalyticsLibrary::OpenLocked(size_t line)
{
    if (stream_ && fileBytes_ + static_cast<long>(line) <= kMaxFileBytes)
        return;
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    // The events are the player's own: folder 0700 and file 0600, whatever the umask.
    if (file_.has_parent_path())
        (void)CreatePrivateFolders(file_.parent_path());
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    if (!error && size > 0 && size + line > static_cast<uintmax_t>(kMaxFileBytes))
        std::filesystem::rename(file_, file_.string() + ".1", error);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    stream_ = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (fd >= 0 && !stream_)
        ::close(fd);
    fileBytes_ = static_cast<long>(std::filesystem::file_size(file_, error));
    if (error)
        fileBytes_ = 0;
}

void AnalyticsLibrary::WriteLocked(const AnalyticsEvent& event)
{
    if (file_.empty() || fileFailed_)
        return;
    const std::string line = event.ToJsonLine() + "\n";
    OpenLocked(line.size());
    if (stream_ && std::fwrite(line.data(), 1, line.size(), stream_) == line.size() &&
        std::fflush(stream_) == 0)
    {
        fileBytes_ += static_cast<long>(line.size());
        return;
    }
    ReportLibraryError("Analytics event file '" + file_.string() + "' cannot be written (" +
                       std::strerror(errno) + "); events still reach the sinks");
    fileFailed_ = true;
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
}

int AnalyticsLibrary::AddSink(Sink sink)
{
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    // Ids keep going up, even across Reset, so an id from before a reset cannot remove a sink
    // added after it.
    return nextSink_++;
}

void AnalyticsLibrary::RemoveSink(int id)
{
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void AnalyticsLibrary::Reset()
{
    std::lock_guard lock(mutex_);
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    file_.clear();
    fileFailed_ = false;
    account_ = {};
    initialized_ = false;
    initializeCount_ = 0;
    delivered_ = 0;
    held_.clear();
    dropReported_ = false;
    sinks_.clear();
}

} // namespace eh
