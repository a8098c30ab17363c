// The game binary against the table of malformed inputs in malformed/cases.json: each case lays
// a small game (malformed/base) in a folder of its own, puts its files, named pipes and links
// over it, runs one command and expects its exit status and a message on one stream. A case
// never hangs or crashes the game: a time limit and the status tell.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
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

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

/// A command that does not end by then has hung.
constexpr const char* kTimeLimit = "120";

struct Case
{
    std::string name;
    Json json;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<Case> Cases()
{
    std::ifstream in(fs::path(EH_MALFORMED_DIR) / "cases.json");
    const Json table = Json::parse(in);
    std::vector<Case> cases;
    for (const Json& entry : table.at("cases"))
        cases.push_back({entry.at("name").get<std::string>(), entry});
    return cases;
}

std::string Expand(std::string text, const fs::path& folder)
{
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, folder.string());
    return text;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool OnPath(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs `args` with standard output to `out` and standard error to `err`; the exit status, or
/// 128 + the signal that ended it.
int RunCommand(const std::vector<std::string>& args, const std::string& out, const fs::path& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MalformedInputTest : public ::testing::TestWithParam<Case>
{
protected:
    MalformedInputTest()
    {
        std::string pattern = (fs::temp_directory_path() / "eh-malformed-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        fs::copy(fs::path(EH_MALFORMED_DIR) / "base", folder_);
    }
    ~MalformedInputTest() override { fs::remove_all(folder_); }

    /// Lays the case's files, named pipes and links over the base game.
    void Lay(const Json& json)
    {
        const Json files = json.value("files", Json::object());
        for (const auto& [name, contents] : files.items())
        {
            const fs::path file = folder_ / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                << (contents.is_string() ? contents.get<std::string>() : contents.dump(1));
        }
        const Json fifos = json.value("fifos", Json::array());
        for (const Json& name : fifos)
        {
            const fs::path file = folder_ / name.get<std::string>();
            fs::create_directories(file.parent_path());
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
        }
        const Json links = json.value("links", Json::object());
        for (const auto& [name, target] : links.items())
        {
            const fs::path link = folder_ / name;
            fs::create_directories(link.parent_path());
            fs::remove(link);
            fs::create_symlink(target.get<std::string>(), link);
        }
    }

    fs::path folder_;
};

TEST_P(MalformedInputTest, EndsWithItsStatusAndMessage)
{
    const Json& json = GetParam().json;
    std::vector<std::string> args;
    const Json wrap = json.value("wrap", Json::array());
    for (const Json& arg : wrap)
        args.push_back(arg.get<std::string>());
    if (!args.empty() && !OnPath(args.front()))
        GTEST_SKIP() << args.front() << " is not installed";
    Lay(json);
    const std::vector<std::string> wrapped = {"timeout", "-s", "KILL", kTimeLimit};
    args.insert(args.begin(), wrapped.begin(), wrapped.end());
    args.emplace_back(EH_GAME_BINARY);
    for (const Json& arg : json.at("command"))
        args.push_back(Expand(arg.get<std::string>(), folder_));

    const fs::path out = folder_ / "stdout.txt";
    const fs::path err = folder_ / "stderr.txt";
    const int status = RunCommand(args, json.value("stdout", out.string()), err);
    const std::string stream = json.at("stream").get<std::string>();
    const std::string text = ReadFile(stream == "stderr" ? err : out);
    EXPECT_EQ(status, json.at("status").get<int>()) << "stdout:\n"
                                                    << ReadFile(out) << "stderr:\n"
                                                    << ReadFile(err);
    EXPECT_NE(text.find(Expand(json.at("expect").get<std::string>(), folder_)), std::string::npos)
        << stream << ":\n"
        << text;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedInputTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
