#include "drivers/ExploreScript.h"

#include <cstdio>
#include <stdexcept>

namespace eh::app
{
namespace
{
/// Nine significant digits give back every float exactly.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    // A whole number reads back as an integer, which loses the sign of -0.
    const std::string written = text;
    return written.find_first_of(".e") == std::string::npos ? written + ".0" : written;
}

std::string Pair(glm::vec2 v)
{
    return "[" + Number(v.x) + ", " + Number(v.y) + "]";
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            quoted += escape;
        }
        else
        {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string StepText(const ScriptStep& step)
{
    std::string text = "{\"frame\": " + std::to_string(step.frame) + ", \"do\": \"" +
                       ScriptActionName(step.action) + "\"";
    switch (step.action)
    {
    case ScriptAction::Joystick:
        return text + ", \"path\": " + Quoted(step.path) + ", \"value\": " + Pair(step.vector) +
               "}";
    case ScriptAction::TouchBegin:
    case ScriptAction::TouchMove:
    case ScriptAction::TouchEnd:
        return text + ", \"finger\": " + std::to_string(step.finger) +
               ", \"point\": " + Pair(step.vector) + "}";
    default:
        throw std::invalid_argument(std::string("the explorer does not write \"") +
                                    ScriptActionName(step.action) + "\" steps");
    }
}
} // namespace

std::string ScriptText(const Script& script)
{
    std::string text = "{\"steps\": [";
    for (size_t i = 0; i < script.steps.size(); ++i)
    {
        text += (i == 0 ? "\n  " : ",\n  ") + StepText(script.steps[i]);
    }
    return text + "\n]}\n";
}

} // namespace eh::app
