/*
 * Holds one run's start time and answers in file-level variables that `Begin` resets together; the
 * text functions read only their arguments, so they work on any time or list.
 */
#include "level/LevelRun.h"

#include "platform/Engine.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace
{
double startTime = 0.0;
std::vector<LevelRun::Choice> choices;
} // namespace

namespace LevelRun
{

void Begin()
{
    startTime = eh::GameTime().time;
    choices.clear();
}

void RecordChoice(const std::string& object, bool right)
{
    choices.push_back({object, right});
}

double Seconds()
{
    return eh::GameTime().time - startTime;
}

const std::vector<Choice>& Choices()
{
    return choices;
}

std::string FormatTime(double seconds)
{
    // Rounded before the split, so 59.6 becomes 60 and reads "1:00"; negative times read "0:00".
    const long total = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof(text), "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string ReadableName(const std::string& object)
{
    std::string name;
    for (size_t i = 0; i < object.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(object[i]);
        // A run of separators gives one space, and leading ones give none.
        if (c == '_' || c == ' ')
        {
            if (!name.empty() && name.back() != ' ')
                name += ' ';
            continue;
        }
        // A capital starts a word only after a lower-case letter: "TVScreen" becomes "Tvscreen".
        // That letter is already in `name`, so `back()` has a character to read.
        const bool wordStart =
            i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(object[i - 1]));
        if (wordStart && name.back() != ' ')
            name += ' ';
        name += static_cast<char>(name.empty() ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

std::string DescribeChoices(const std::vector<Choice>& made)
{
    std::string text;
    for (const Choice& choice : made)
    {
        if (!text.empty())
            text += '\n';
        text += ReadableName(choice.object) + (choice.right ? ": right" : ": wrong");
    }
    return text;
}

} // namespace LevelRun
