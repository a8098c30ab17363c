#include "platform/store/Store.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <random>
#include <sched.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace eh;
namespace fs = std::filesystem;

namespace
{

class StoreTest : public ::testing::Test
{
protected:
    StoreTest()
    {
        std::string pattern = (fs::temp_directory_path() / "eh-store-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        file_ = folder_ / "store.json";
        sink_ = Log::AddSink([this](LogKind kind, std::string_view text)
                             { (kind == LogKind::Error ? errors_ : infos_).emplace_back(text); });
    }
    ~StoreTest() override
    {
        Log::RemoveSink(sink_);
        fs::remove_all(folder_);
    }

    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& file, const std::string& text)
    {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so a
        // Store opened on the next line sees all the bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // Directory order is unspecified. Tests therefore compare the whole list only when they expect
    // a single entry, and otherwise count or search.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> KeptCopies() const
    {
        std::vector<std::string> kept;
        for (const std::string& name : FolderEntries())
        {
            if (name.starts_with("store.json.damaged-"))
                kept.push_back(name);
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    fs::path folder_;
    fs::path file_;
    std::vector<std::string> errors_;
    std::vector<std::string> infos_;
    int sink_ = 0;
};

// Open is never called here. Save still returns true in that state, and nothing is logged.
TEST_F(StoreTest, WithoutFileKeepsValuesInMemory)
{
    Store store;
    EXPECT_EQ(store.GetInt("Level", 7), 7);
    store.SetInt("Level", 3);
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level", 7), 3);
    store.DeleteKey("Level");
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, ChangesAreSavedAtOnceAndReadBack)
{
    // None of the parent folders exist, so the first save has to create them.
    const fs::path nested = folder_ / "not" / "yet" / "store.json";
    Store store;
    store.Open(nested);
    store.SetInt("Level", 3);
    store.SetInt("Tutorial", 1);
    store.SetInt("Gone", -5);
    store.DeleteKey("Gone");

    // A second Store has no share in the first one's memory, so what it returns must come from the
    // file. There was no call to Save: SetInt and DeleteKey have already written.
    Store again;
    again.Open(nested);
    EXPECT_EQ(again.GetInt("Level", 0), 3);
    EXPECT_EQ(again.GetInt("Tutorial", 0), 1);
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_TRUE(errors_.empty());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(nested.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"store.json"}) << "no temporary file is left behind";
}

TEST_F(StoreTest, DamagedFileReadsEmptyWithOneErrorAndIsKeptUntilTheNextSave)
{
    struct Case
    {
        // `text` is the file's content and `place` a fragment that the error line must contain,
        // either a position, a key or a reason.
        std::string text;
        std::string place;
    };
    // Positions count from 1. The text {"Level": 3 has 11 characters, so the missing brace is
    // reported at column 12, one past the end. In the three-line case the stray 1 follows two
    // spaces, ten characters of quoted key and one space, which makes column 14. The null case has
    // a valid Level beside it, yet the test expects no Level: one bad value rejects the whole
    // file.
    const std::vector<Case> cases = {
        {"", "line 1, column 1"},
        {"{\"Level\": 3", "line 1, column 12"},
        {"{\n  \"Level\": 3,\n  \"Tutorial\" 1\n}", "line 3, column 14"},
        {"[1, 2]", "expected an object"},
        {"{\"Level\": \"three\"}", "key \"Level\""},
        {"{\"Level\": 2.5}", "key \"Level\""},
        {"{\"Level\": 99999999999}", "key \"Level\""},
        {"{\"Level\": 1, \"Tutorial\": null}", "key \"Tutorial\""},
        {std::string("{\"Le\xff\": 1}", 10), "not valid JSON"},
        {"{\"Level\": 1e400}", "a number too large to read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        errors_.clear();
        Write(file_, c.text);
        Store store;
        store.Open(file_);
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Level", 0), 0);
        // An assertion and not an expectation, because the next lines index errors_[0].
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.place), std::string::npos) << errors_[0];
        EXPECT_EQ(Read(file_), c.text) << "opening must not touch the damaged file";

        // The first change after a failed load replaces the damaged file. The new file holds just
        // this key, since nothing of the damaged one was taken over.
        store.SetInt("Tutorial", 1);
        Store again;
        again.Open(file_);
        EXPECT_EQ(again.GetInt("Tutorial", 0), 1);
        EXPECT_FALSE(again.HasKey("Level"));
        // Still the one error from the first Open: neither the save nor the second Open may add a
        // line.
        EXPECT_EQ(errors_.size(), 1u);
    }
}

TEST_F(StoreTest, UnreadableFileReadsEmptyWithOneError)
{
    // A folder at the store's path makes reading fail for root as well, which removed permission
    // bits would not.
    fs::create_directory(file_);
    Store store;
    store.Open(file_);
    EXPECT_FALSE(store.HasKey("Level"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("cannot be read"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
}

TEST_F(StoreTest, FileCutAtAnyByteOrFullOfGarbageLoadsEmptyWithOneError)
{
    {
        Store store;
        store.Open(file_);
        store.SetInt("Level", 3);
        store.SetInt("Tutorial", 1);
        // INT_MIN is written as a subtraction because 2147483648 does not fit an int, so negating
        // that literal would not give an int constant. It also covers the lowest value a save must
        // carry.
        store.SetInt("Negative", -2147483647 - 1);
    }
    const std::string whole = Read(file_);
    ASSERT_EQ(whole.back(), '\n');
    // Every prefix that lacks the closing brace is damaged; the one without the newline is whole.
    for (std::size_t length = 0; length + 1 < whole.size(); ++length)
    {
        errors_.clear();
        Write(file_, whole.substr(0, length));
        Store store;
        store.Open(file_);
        for (const char* key : {"Level", "Tutorial", "Negative"})
            EXPECT_FALSE(store.HasKey(key)) << "cut at " << length;
        EXPECT_EQ(errors_.size(), 1u) << "cut at " << length;
    }
    errors_.clear();
    Write(file_, whole.substr(0, whole.size() - 1));
    Store complete;
    complete.Open(file_);
    EXPECT_EQ(complete.GetInt("Negative", 0), -2147483647 - 1);
    EXPECT_TRUE(errors_.empty());

    // A fixed seed gives the same byte sequences in every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round)
    {
        // The length is 0 to 63 bytes, and the bytes take any value, including NUL and those that
        // are not valid UTF-8.
        std::string garbage(random() % 64, '\0');
        for (auto& byte : garbage)
            byte = static_cast<char>(random());
        errors_.clear();
        Write(file_, garbage);
        Store store;
        store.Open(file_);
        EXPECT_EQ(errors_.size(), 1u) << "garbage round " << round;
    }
}

/// Gives this process a tmpfs of 16 KiB of its own over `folder`: a private mount namespace
/// (inside a user namespace when not root, so no privilege is needed). Call in a child process.
bool MountTinyDisk(const fs::path& folder)
{
    // Writes the text in one call and treats a short write as failure. The kernel takes an id map
    // only once and as a whole, so a retry with the rest would not work.
    const auto writeText = [](const char* file, const std::string& text)
    {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    if (::geteuid() == 0)
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    }
    else
    {
        // The ids are read before unshare. In a new user namespace they show as the overflow id
        // until a map is written, and the map needs the real ones.
        const std::string uid = std::to_string(::geteuid());
        const std::string gid = std::to_string(::getegid());
        // The order matters: the namespace must exist before its maps are written, and an
        // unprivileged process may write gid_map only after setgroups is denied. Each map covers
        // one id, mapped to itself, for example "1000 1000 1", so files made in the child keep
        // their owner.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !writeText("/proc/self/gid_map", gid + " " + gid + " 1"))
            return false;
    }
    // Private first, or the mount would show in the parent's namespace too.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0700") == 0;
}

// Exit code of a child that got no mount. It must differ from 0 and 1, which the child uses for
// passed and failed.
constexpr int kTinyDiskUnavailable = 77;

/// Runs `body` in a child process whose `folder` is a tiny tmpfs. The child's test failures are
/// printed as they happen; the result tells the parent whether there were any, or whether the
/// machine could not give the child its own mount.
int RunOnTinyDisk(const fs::path& folder, const std::function<void()>& body)
{
    // Output still in the stdio buffers would be copied by fork and printed twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (!MountTinyDisk(folder))
            std::_Exit(kTinyDiskUnavailable);
        body();
        // _Exit does not flush stdio, so the failure messages would be lost without this.
        std::fflush(nullptr);
        // The child leaves here and never returns into the test runner. _Exit also skips
        // destructors and exit handlers, so the fixture's clean-up runs in the parent alone. The
        // failure state is the child's own copy, and the exit code is how the parent learns of it.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // A failed fork or wait, or a child ended by a signal, gives -1. That is neither 0 nor
    // kTinyDiskUnavailable, so the caller counts it as a failure.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/// Sets a file-system fault up and takes it down again; `apply` is false when the machine
/// cannot produce it. Faults on the tiny disk run in a child process that has one.
struct WriteFault
{
    const char* name;
    bool onTinyDisk;
    std::function<bool(const fs::path& folder)> apply;
    // Also called when `apply` returned false, so it has to cope with a fault that was set up
    // partly or not at all.
    std::function<void(const fs::path& folder)> undo;
};

// Turns the immutable flag of a folder on or off and leaves its other flags as they were. While it
// is on, no entry can be created, renamed or removed in the folder, even by root. Returns false
// where the file system or the privileges do not allow it.
bool SetImmutable(const fs::path& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // Skipped if the flags could not be read; otherwise a value built from the initial 0 would
    // overwrite the folder's real flags.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

/// Writes zeros into `file` until the disk holding it is full.
bool FillDisk(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, '\0');
    ssize_t written = 0;
    // A short write is no end: the loop goes on with smaller remainders until a call writes
    // nothing or fails.
    while ((written = ::write(fd, block.data(), block.size())) > 0)
    {
    }
    // Only ENOSPC proves a full disk; another error means the fault was not produced. errno is
    // read before close, which may change it.
    const bool full = written < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

// Kept outside the lambdas because `apply` stores the limit here and `undo` puts it back, and the
// two share no other state.
rlimit savedFileLimit;

// The table is built once, on first use, and returned by reference. The entries are independent:
// each is undone before the next is applied.
const std::vector<WriteFault>& WriteFaults()
{
    static const std::vector<WriteFault> faults = {
        // A real full disk: the tiny tmpfs with every block taken.
        {"disk full", true, [](const fs::path& folder) { return FillDisk(folder / "filler"); },
         [](const fs::path& folder) { fs::remove(folder / "filler"); }},
        // A file-size limit makes the write fail half-way (EFBIG), as root too.
        {"file size limit", false,
         [](const fs::path&)
         {
             // SIGXFSZ ends the process by default. Once it is ignored, the write returns an error
             // that the store can handle.
             std::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &savedFileLimit);
             // Only the soft limit is lowered. The hard limit stays, so the old value can be
             // restored without privilege. Eight bytes are used up by {"Level" alone, before any
             // value is written.
             rlimit tiny = savedFileLimit;
             tiny.rlim_cur = 8;
             return ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
         },
         [](const fs::path&) { ::setrlimit(RLIMIT_FSIZE, &savedFileLimit); }},
        // Root ignores permission bits, so root gets an immutable folder instead.
        {"read-only folder", false,
         [](const fs::path& folder)
         {
             if (::geteuid() == 0)
                 return SetImmutable(folder, true);
             // Without write permission on the folder, no new file can be created in it and none
             // can be renamed into place.
             return ::chmod(folder.c_str(), 0555) == 0;
         },
         [](const fs::path& folder)
         {
             if (::geteuid() == 0)
                 SetImmutable(folder, false);
             else
                 ::chmod(folder.c_str(), 0755);
         }},
    };
    return faults;
}

TEST_F(StoreTest, FailedWriteKeepsTheOldFileAndTheGameGoesOn)
{
    std::vector<std::string> unavailable;
    // One full round for one fault: save a good file, break the disk, fail to save, repair, save
    // again. It is a lambda so that the same steps can run in this process or in the child on the
    // tiny disk. An ASSERT in it leaves only the lambda.
    const auto saveThrough = [&](const WriteFault& fault)
    {
        Store store;
        store.Open(file_);
        store.SetInt("Level", 1);
        // Taken while saving still works; this is the content that the failed saves must leave
        // alone.
        const std::string before = Read(file_);
        errors_.clear();

        if (!fault.apply(folder_))
        {
            fault.undo(folder_);
            unavailable.emplace_back(fault.name);
            // The next fault has to start from an empty folder, so the file goes on this path too.
            fs::remove(file_);
            return;
        }
        // Each of the two changes tries to save by itself, and Save tries a third time. This is
        // where the three errors expected below come from.
        store.SetInt("Level", 2);
        store.SetInt("Tutorial", 1);
        const bool saved = store.Save();
        // Undone before any check, because a failed assertion returns early and would leave the
        // folder or the process limit broken for the rest of the run.
        fault.undo(folder_);

        EXPECT_FALSE(saved);
        EXPECT_EQ(Read(file_), before) << "the old file is kept byte for byte";
        EXPECT_EQ(store.GetInt("Level", 0), 2) << "the run goes on with the new value";
        ASSERT_EQ(errors_.size(), 3u) << "one error line per failed save";
        EXPECT_NE(errors_[0].find("could not be saved"), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"store.json"});

        // No value is set again here: the store has kept the changes in memory, so this save
        // writes Level 2.
        EXPECT_TRUE(store.Save()) << "saving works again once the fault is gone";
        Store again;
        again.Open(file_);
        EXPECT_EQ(again.GetInt("Level", 0), 2);
        fs::remove(file_);
    };
    for (const auto& fault : WriteFaults())
    {
        SCOPED_TRACE(fault.name);
        if (!fault.onTinyDisk)
        {
            saveThrough(fault);
            continue;
        }
        // The child's tmpfs hides the parent's folder only inside the child's mount namespace, so
        // nothing the body writes shows up here.
        const int result = RunOnTinyDisk(folder_, [&] { saveThrough(fault); });
        if (result == kTinyDiskUnavailable)
            unavailable.emplace_back(fault.name);
        else
            EXPECT_EQ(result, 0) << "the child on the tiny disk failed (see above)";
    }
    // Skipping comes last so that the faults this machine can produce have been tested by then.
    if (!unavailable.empty())
        GTEST_SKIP() << "this machine cannot produce: " << testing::PrintToString(unavailable);
}

// A process killed at any moment of a save leaves the old or the new content, never a mix, and
// a later value never goes back to an earlier one. The child reports each value it has saved,
// so the parent knows which two values the file may hold after the kill.
TEST_F(StoreTest, KilledWhileSavingLeavesOldOrNewContent)
{
    // Signed like the results of read and write, so that the comparison with -1 on failure works
    // without a conversion.
    constexpr ssize_t kIntSize = sizeof(int);
    std::mt19937 random(11);
    int last = 0;
    int advanced = 0;
    int killedAfterRename = 0;
    for (int round = 0; round < 1000; ++round)
    {
        int report[2];
        ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(report[0]);
            Store store;
            store.Open(file_);
            // Goes on from the value in the file and has no end of its own: the parent's kill
            // stops it.
            for (int level = store.GetInt("Level", 0) + 1;; ++level)
            {
                store.SetInt("Level", level);
                // The report follows the save, so a reported value is already on disk and at most
                // one newer value can be there unreported. A failed save or report exits normally,
                // which the parent tells apart from being killed.
                if (!errors_.empty() || ::write(report[1], &level, sizeof level) != kIntSize)
                    std::_Exit(1);
            }
        }
        ::close(report[1]);
        // Between 0 and 7999 microseconds, so kills land at varied moments, some perhaps before
        // the child's first save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child failed to save";
        // Starts from the previous round's value for a child that was killed before it reported
        // anything.
        int saved = last;
        // Reads up to the last report. The read returns 0 once the pipe is drained, because the
        // child is dead and the parent has closed its own write end; with that end open it would
        // block forever.
        for (int value = 0; ::read(report[0], &value, sizeof value) == kIntSize;)
            saved = value;
        ::close(report[0]);

        errors_.clear();
        Store store;
        store.Open(file_);
        ASSERT_TRUE(errors_.empty()) << "round " << round << ": " << errors_[0];
        const int level = store.GetInt("Level", 0);
        // If the child reported 6 and 7 and was killed while saving 8, `saved` is 7 and the file
        // must hold 7 or 8.
        ASSERT_TRUE(level == saved || level == saved + 1)
            << "round " << round << ": read " << level << ", last saved " << saved;
        ASSERT_GE(level, last) << "round " << round;
        advanced += level > last;
        // Counts kills that fell between the new file taking its place and the report. How often
        // that happens depends on timing, so the number is recorded at the end and not checked.
        killedAfterRename += level == saved + 1;
        last = level;
    }
    // Without this the test would pass even if every child had been killed before its first save.
    EXPECT_GT(advanced, 0) << "the child never got to save";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"store.json"})
        << "opening clears temporaries of killed saves";
    RecordProperty("killedAfterRename", killedAfterRename);
}

} // namespace

namespace
{

TEST_F(StoreTest, DamagedFileIsKeptAsideBeforeTheFirstSave)
{
    const std::string damaged = "{\"Level\": 3, \"Tutorial\" 1}";
    Write(file_, damaged);
    Store store;
    store.Open(file_);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"store.json"}) << "reading moves nothing";
    // This first save sets the damaged file aside. The second one, below, finds a good file and
    // must not make another copy.
    store.SetInt("Tutorial", 1);
    store.SetInt("Level", 1);

    std::vector<std::string> kept;
    for (const std::string& name : FolderEntries())
    {
        if (name != "store.json")
            kept.push_back(name);
    }
    ASSERT_EQ(kept.size(), 1u) << "one copy, however many saves follow";
    EXPECT_TRUE(kept[0].starts_with("store.json.damaged-")) << kept[0];
    EXPECT_EQ(Read(folder_ / kept[0]), damaged) << "the damaged bytes as they were";
    Store again;
    again.Open(file_);
    EXPECT_EQ(again.GetInt("Level", 0), 1);

    // A second damage, in the same second, keeps both copies.
    Write(file_, damaged);
    Store later;
    later.Open(file_);
    later.SetInt("Level", 2);
    // The current store.json and two damaged copies: the second copy needs a name of its own and
    // must not replace the first.
    EXPECT_EQ(FolderEntries().size(), 3u);
}

TEST_F(StoreTest, FileThatIsNoRegularFileIsRefusedWithoutBlockingAndKeptAside)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a store
    // that simply opened and read these would hang the test instead of failing it.
    const std::vector<Case> cases = {
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "is not a regular file"},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "is not a regular file"},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }, "is a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        errors_.clear();
        c.make(file_);
        Store store;
        store.Open(file_);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("'" + file_.string() + "' cannot be read"), std::string::npos)
            << errors_[0];
        EXPECT_NE(errors_[0].find(c.reason), std::string::npos) << errors_[0];
        store.SetInt("Level", 1);
        // The new store.json and the odd entry that was moved aside.
        EXPECT_EQ(FolderEntries().size(), 2u);
        // symlink_status does not follow links, so a link left in place would fail here even if it
        // pointed to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        // FolderEntries returns a finished list, so removing entries during the loop is fine.
        // remove_all deletes a link itself and not its target.
        for (const std::string& name : FolderEntries())
            fs::remove_all(folder_ / name);
    }
}

TEST_F(StoreTest, DataFoldersAndFilesArePrivateWhateverTheUmask)
{
    // With a umask of 0 the kernel takes no bits away, so the modes seen below are exactly those
    // the store asked for. The umask belongs to the whole process and is restored before the
    // checks.
    const mode_t previous = ::umask(0);
    const fs::path nested = folder_ / "data" / "escape-house" / "store.json";
    Store store;
    store.Open(nested);
    store.SetInt("Level", 1);
    ::umask(previous);
    const auto mode = [](const fs::path& path)
    {
        // The keyword `struct` is needed because a function of the same name hides the type.
        struct stat status
        {
        };
        ::stat(path.c_str(), &status);
        // Drops the file type and the set-id and sticky bits, leaving just the permissions.
        return status.st_mode & 0777;
    };
    EXPECT_EQ(mode(folder_ / "data"), 0700u);
    EXPECT_EQ(mode(nested.parent_path()), 0700u);
    EXPECT_EQ(mode(nested), 0600u);
}

} // namespace

namespace
{

/// Reads as the store does, except that the first `failures` reads of `file` fail with the
/// system error `error`, as a passing or a lasting fault of the file layer would.
Store::Reader FailingReader(const fs::path& file, int error, int failures)
{
    auto left = std::make_shared<int>(failures);
    return [file, error, left](const fs::path& read)
    {
        if (read != file || *left == 0)
            return ReadFileText(read);
        --*left;
        FileText failed;
        failed.result = ReadResult::Failed;
        failed.systemError = error;
        failed.error = std::strerror(error);
        return failed;
    };
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line)
                       { return line.find(text) != std::string::npos; });
}

TEST_F(StoreTest, AReadErrorNeverLowersTheStoredLevel)
{
    struct Case
    {
        int error;
        int failures;
    };
    const std::vector<Case> cases = {
        {EACCES, 1}, {EMFILE, 1}, {EIO, 1}, {EACCES, 2}, {EMFILE, 2}, {EIO, 5},
    };
    const std::string progress = "{\n  \"Level\": 3,\n  \"Tutorial\": 1\n}\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + " x" + std::to_string(c.failures));
        errors_.clear();
        infos_.clear();
        Write(file_, progress);
        Store store(FailingReader(file_, c.error, c.failures));
        store.Open(file_);
        const bool passing = c.failures == 1;
        EXPECT_EQ(store.GetInt("Level", 0), passing ? 3 : 0);
        // The level-1 win as the game stores it: the stored value is at most the scene's index.
        if (store.GetInt("Level", 0) <= 1)
            store.SetInt("Level", 1);
        store.SetInt("Tutorial", 1);

        if (passing)
        {
            EXPECT_TRUE(errors_.empty()) << errors_.front();
            EXPECT_TRUE(Mentions(infos_, "second try"));
        }
        else
        {
            ASSERT_EQ(errors_.size(), 1u) << "said once, however many saves follow";
            EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
            EXPECT_NE(errors_[0].find(std::strerror(c.error)), std::string::npos) << errors_[0];
            EXPECT_NE(errors_[0].find("playing from memory"), std::string::npos) << errors_[0];
            EXPECT_EQ(store.GetInt("Level", 0), 1) << "the run goes on from memory";
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(Read(file_), progress) << "nothing is saved over the file";
        }
        EXPECT_TRUE(KeptCopies().empty()) << "a read error is no damage";

        Store next;
        next.Open(file_);
        EXPECT_EQ(next.GetInt("Level", 0), 3) << "the next start has the level back";
        EXPECT_EQ(next.GetInt("Tutorial", 0), 1);
    }
}

TEST_F(StoreTest, ACopyKeptAsideIsTakenBackSoThatNoLevelIsLost)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> store; ///< nothing: no store file
        std::string copy;
        int level;
        int tutorial;
        const char* fate; ///< in the info line
        bool copyStays;
        size_t copiesAfter; ///< the store's own damaged file moved aside counts
    };
    const std::vector<Case> cases = {
        {"no store", std::nullopt, R"({"Level": 3, "Tutorial": 1})", 3, 1, "took back Level 3",
         false, 0},
        {"an older store written after a read error", R"({"Level": 1})", R"({"Level": 3})", 3, 0,
         "took back Level 3", false, 0},
        {"each value the larger", R"({"Level": 3})", R"({"Level": 2, "Tutorial": 1})", 3, 1,
         "took back Tutorial 1", false, 0},
        {"nothing newer", R"({"Level": 3, "Tutorial": 1})", R"({"Level": 1})", 3, 1,
         "holds nothing the store lacks", false, 0},
        {"a damaged store", "{\"Level\": 1", R"({"Level": 2})", 2, 0, "took back Level 2", false,
         1},
        {"a copy still damaged", R"({"Level": 1})", "{\"Level\": 3", 1, 0,
         "is damaged at line 1, column 12", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& name : FolderEntries())
            fs::remove(folder_ / name);
        infos_.clear();
        errors_.clear();
        if (c.store)
            Write(file_, *c.store);
        const fs::path copy = folder_ / "store.json.damaged-20270101T000000Z";
        Write(copy, c.copy);

        Store store;
        store.Open(file_);
        EXPECT_EQ(store.GetInt("Level", 0), c.level);
        EXPECT_EQ(store.GetInt("Tutorial", 0), c.tutorial);
        EXPECT_EQ(fs::exists(copy), c.copyStays);
        EXPECT_EQ(KeptCopies().size(), c.copiesAfter);
        ASSERT_TRUE(Mentions(infos_, copy.string())) << "its fate is said";
        EXPECT_TRUE(Mentions(infos_, c.fate)) << testing::PrintToString(infos_);
        EXPECT_TRUE(Mentions(infos_, c.copyStays ? "stays" : "the copy is removed"));

        Store next;
        next.Open(file_);
        EXPECT_EQ(next.GetInt("Level", 0), c.level) << "what was taken back is in the file";
        EXPECT_EQ(next.GetInt("Tutorial", 0), c.tutorial);
    }
}

TEST_F(StoreTest, TheMergeRuleChoosesBetweenTwoValuesOfAKey)
{
    Write(file_, R"({"Time": 31000, "Level": 1})");
    Write(folder_ / "store.json.damaged-20270101T000000Z", R"({"Time": 25000, "Level": 3})");
    Store store;
    store.SetMergeRule([](const std::string& key, int stored, int kept)
                       { return key == "Time" ? std::min(stored, kept) : std::max(stored, kept); });
    store.Open(file_);
    EXPECT_EQ(store.GetInt("Time", 0), 25000);
    EXPECT_EQ(store.GetInt("Level", 0), 3);
    EXPECT_TRUE(Mentions(infos_, "took back Level 3, Time 25000"))
        << testing::PrintToString(infos_);
}

TEST_F(StoreTest, ACopyIsKeptWhileTheStoreCannotTakeItForGood)
{
    Write(file_, R"({"Level": 1})");
    const fs::path copy = folder_ / "store.json.damaged-20270101T000000Z";
    Write(copy, R"({"Level": 3})");
    Store store(FailingReader(file_, EIO, 2));
    store.Open(file_);
    EXPECT_EQ(store.GetInt("Level", 0), 3) << "this run plays with the level taken back";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(Read(file_), R"({"Level": 1})");
    EXPECT_TRUE(Mentions(infos_, "the copy stays for the next start"));

    Store next;
    next.Open(file_);
    EXPECT_EQ(next.GetInt("Level", 0), 3);
    EXPECT_FALSE(fs::exists(copy));
}

} // namespace
