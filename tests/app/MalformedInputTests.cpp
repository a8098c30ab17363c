// The game binary against the table of malformed inputs in malformed/cases.json: each case lays
// a small game (malformed/base) in a folder of its own, puts its files, named pipes and links
// over it, runs one command and expects its exit status and a message on one stream. A case
// never hangs or crashes the game: a time limit and the status tell.
#include "platform/scene/JsonTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the test's own environment on to the
// child.
extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Json = eh::JsonValue;

/// A command that does not end by then has hung.
constexpr const char* kTimeLimit = "120";

// One entry of the table: its name, for the test's name and messages, and the whole entry, from
// which the test reads its files, command and expectations.
struct Case
{
    std::string name;
    Json json;
};

// GoogleTest finds this by argument type and prints the case's name where it would otherwise dump
// the object's bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// A missing key gives a shared null value, so a lookup can be followed by an `As` call without a
// check in between. The reference otherwise points into `json`, which must outlive it.
const Json& At(const Json& json, std::string_view key)
{
    static const Json none;
    const Json* member = json.Find(key);
    return member ? *member : none;
}

std::string Text(const Json& json, std::string_view key)
{
    const std::string* text = At(json, key).AsString();
    return text ? *text : std::string();
}

// A missing key or a value of another type gives an empty array, so a case leaves out the lists it
// does not need and the loops over them do nothing.
const Json::Array& Items(const Json& json, std::string_view key)
{
    static const Json::Array none;
    const Json::Array* items = At(json, key).AsArray();
    return items ? *items : none;
}

const Json::Object& Members(const Json& json, std::string_view key)
{
    static const Json::Object none;
    const Json::Object* members = At(json, key).AsObject();
    return members ? *members : none;
}

/// The value as JSON text again, for the files a case writes.
std::string Dump(const Json& json)
{
    if (json.IsNull())
        return "null";
    if (const bool* flag = json.AsBool())
        return *flag ? "true" : "false";
    if (const double* number = json.AsNumber())
    {
        char buffer[32];
        // 17 significant digits are enough to read the same double back: 0.1 becomes
        // 0.10000000000000001, while 3 stays "3". The longest result, 24 characters, fits the
        // buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", *number);
        return buffer;
    }
    if (const std::string* text = json.AsString())
    {
        std::string quoted = "\"";
        for (const char c : *text)
        {
            if (c == '"' || c == '\\')
                quoted += '\\';
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                quoted += escape;
                continue;
            }
            quoted += c;
        }
        return quoted + '"';
    }
    std::string out;
    if (const Json::Array* items = json.AsArray())
    {
        for (const Json& item : *items)
            out += (out.empty() ? "" : ",") + Dump(item);
        return "[" + out + "]";
    }
    // Every other kind has returned by now, so the value is an object and the pointer is not null.
    // Keys go through the string branch, which quotes and escapes them.
    for (const auto& [key, value] : *json.AsObject())
        out += (out.empty() ? "" : ",") + Dump(Json{key}) + ":" + Dump(value);
    return "{" + out + "}";
}

std::string ReadFile(const fs::path& file);

std::vector<Case> Cases()
{
    Json table;
    std::string error;
    // If the table cannot be parsed, the failure names the reason; the empty list alone would
    // leave no cases to run and say nothing.
    if (!eh::ParseJson(ReadFile(fs::path(EH_MALFORMED_DIR) / "cases.json"), table, error))
    {
        ADD_FAILURE() << "cases.json: " << error;
        return {};
    }
    std::vector<Case> cases;
    for (const Json& entry : Items(table, "cases"))
        cases.push_back({Text(entry, "name"), entry});
    return cases;
}

// Replaces each "{dir}", five characters long, with the case's folder, whose name is not known
// until the test runs. The search starts again from the front each time, so the folder's path must
// not contain "{dir}" itself.
std::string Expand(std::string text, const fs::path& folder)
{
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, folder.string());
    return text;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool OnPath(const std::string& program)
{
    // `command -v` is part of the shell and ends with 0 if the program can be found, without
    // running it.
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs `args` with standard output to `out` and standard error to `err`; the exit status, or
/// 128 + the signal that ended it.
int RunCommand(const std::vector<std::string>& args, const std::string& out, const fs::path& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens take place in the child, so the test's own output streams stay as they are.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which stay alive until the call returns; the
    // cast is there because the spawn call takes non-const pointers.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 cannot be mistaken for the status of a child that did run.
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code is valid only after a normal exit. A child ended by SIGKILL, signal 9, gives
    // 137, the form a shell uses too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MalformedInputTest : public ::testing::TestWithParam<Case>
{
protected:
    MalformedInputTest()
    {
        // `mkdtemp` writes the unique name over the X's, so it needs a string it can change. Cases
        // running at the same time get different folders.
        std::string pattern = (fs::temp_directory_path() / "eh-malformed-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        // Without the recursive option this copies the files directly in the base folder and
        // leaves out its subfolders.
        fs::copy(fs::path(EH_MALFORMED_DIR) / "base", folder_);
    }
    ~MalformedInputTest() override { fs::remove_all(folder_); }

    /// Lays the case's files, named pipes and links over the base game.
    void Lay(const Json& json)
    {
        for (const auto& [name, contents] : Members(json, "files"))
        {
            const fs::path file = folder_ / name;
            fs::create_directories(file.parent_path());
            const std::string* text = contents.AsString();
            // A string is written as it stands, which lets a case hold text that is not valid
            // JSON; any other value is written as JSON text.
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                << (text ? *text : Dump(contents));
        }
        // Opening a named pipe to read waits until a writer opens it, so a game that opens one
        // carelessly would hang, and the time limit would end it.
        for (const Json& name : Items(json, "fifos"))
        {
            const fs::path file = folder_ / *name.AsString();
            fs::create_directories(file.parent_path());
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
        }
        for (const auto& [name, target] : Members(json, "links"))
        {
            const fs::path link = folder_ / name;
            fs::create_directories(link.parent_path());
            // A link cannot be made over an existing name, so the base game's file goes first;
            // removing a name that does not exist is no error.
            fs::remove(link);
            fs::create_symlink(*target.AsString(), link);
        }
    }

    fs::path folder_;
};

TEST_P(MalformedInputTest, EndsWithItsStatusAndMessage)
{
    const Json& json = GetParam().json;
    std::vector<std::string> args;
    // "wrap" names a program, with its arguments, that the game is run under; a case that needs
    // one missing on this machine is skipped.
    for (const Json& arg : Items(json, "wrap"))
        args.push_back(*arg.AsString());
    if (!args.empty() && !OnPath(args.front()))
        GTEST_SKIP() << args.front() << " is not installed";
    Lay(json);
    // KILL cannot be caught or ignored, so even a stuck game ends. `timeout` then reports 137,
    // which fails a case that expects another status.
    std::vector<std::string> wrapped = {"timeout", "-s", "KILL", kTimeLimit};
    if (!args.empty())
    {
        // The leak checker cannot work under a tracer; the sanitizer builds run these cases too.
        const char* options = std::getenv("ASAN_OPTIONS");
        // The setting is added after options already in the environment: "verbosity=1" becomes
        // "verbosity=1:detect_leaks=0".
        wrapped.insert(wrapped.end(),
                       {"env", std::string("ASAN_OPTIONS=") +
                                   (options ? std::string(options) + ":" : "") + "detect_leaks=0"});
    }
    // The full command line is then `timeout`, `env` if there is a wrapper, the wrapper, the game
    // and the case's own arguments.
    args.insert(args.begin(), wrapped.begin(), wrapped.end());
    args.emplace_back(EH_GAME_BINARY);
    for (const Json& arg : Items(json, "command"))
        args.push_back(Expand(*arg.AsString(), folder_));

    const fs::path out = folder_ / "stdout.txt";
    const fs::path err = folder_ / "stderr.txt";
    const std::string redirected = Text(json, "stdout");
    // A case may send standard output elsewhere. "stdout.txt" is then not written and reads as
    // empty, so such a case has to look for its message on standard error.
    const int status = RunCommand(args, redirected.empty() ? out.string() : redirected, err);
    const std::string stream = Text(json, "stream");
    const std::string text = ReadFile(stream == "stderr" ? err : out);
    const double* expected = At(json, "status").AsNumber();
    // A missing status fails here and is not taken for an expected 0.
    ASSERT_NE(expected, nullptr) << "a case needs its \"status\"";
    EXPECT_EQ(status, static_cast<int>(*expected)) << "stdout:\n"
                                                   << ReadFile(out) << "stderr:\n"
                                                   << ReadFile(err);
    // An empty "expect" is found in any text, so a case without one is checked by its status
    // alone.
    EXPECT_NE(text.find(Expand(Text(json, "expect"), folder_)), std::string::npos)
        << stream << ":\n"
        << text;
}

// GoogleTest allows just letters, digits and underscores here, so "bad-file" becomes "bad_file".
// Names in the table must still differ after this change, since test names have to be unique.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedInputTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
