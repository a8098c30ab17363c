/*
 * Breaks text into lines for a box, shrinking the font when needed. WrapText splits the text into
 * words once, lowers the size until the widest word fits, then refills the lines at ever smaller
 * sizes while they are too tall. Widths are measured at size one, so the box width is divided by
 * the font size before each fill.
 */
#include "platform/ui/TextWrap.h"

#include <algorithm>
#include <sstream>

namespace eh
{
namespace
{

/// Each paragraph (a piece between line breaks) as its words.
std::vector<std::vector<std::string>> Paragraphs(const std::string& text)
{
    std::vector<std::vector<std::string>> paragraphs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        // Added before any word is read, so a blank line stays as an empty paragraph and Fill
        // gives it an empty line.
        auto& paragraph = paragraphs.emplace_back();
        for (std::string word; words >> word;)
            paragraph.push_back(word);
    }
    return paragraphs;
}

std::vector<std::string> Fill(const std::vector<std::vector<std::string>>& paragraphs, float width,
                              const MeasureText& measure)
{
    std::vector<std::string> lines;
    for (const auto& words : paragraphs)
    {
        std::string line;
        for (const std::string& word : words)
        {
            const std::string longer = line.empty() ? word : line + " " + word;
            // A word too wide by itself still gets its own line; it is never split.
            if (!line.empty() && measure(longer) > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

float TextHeight(size_t lines, float size)
{
    // The first line counts as the bare size, each further one as 1.2 times it: three lines at 10
    // give 34. The zero test also keeps lines - 1 from wrapping around.
    return lines == 0 ? 0.0f : size * (1.0f + kLineHeight * static_cast<float>(lines - 1));
}

WrappedText WrapText(const std::string& text, float size, glm::vec2 box, const MeasureText& measure)
{
    const auto paragraphs = Paragraphs(text);
    if (std::all_of(paragraphs.begin(), paragraphs.end(), [](const auto& p) { return p.empty(); }))
        return {};
    float widestWord = 0.0f;
    for (const auto& words : paragraphs)
        for (const std::string& word : words)
            widestWord = std::max(widestWord, measure(word));
    // A widest word of 10 at size 36 needs 360 pixels; in a box of 200 the size becomes 20.
    if (widestWord * size > box.x && widestWord > 0.0f)
        size = box.x / widestWord;
    // Shrinking a little at a time keeps the text as large as the box allows.
    constexpr float kStep = 0.92f;
    constexpr float kSmallest = 4.0f;
    WrappedText wrapped{Fill(paragraphs, box.x / size, measure), size};
    // Stops before a step would go below kSmallest, so the lines may then still be taller than the
    // box.
    while (TextHeight(wrapped.lines.size(), wrapped.size) > box.y &&
           wrapped.size * kStep >= kSmallest)
    {
        wrapped.size *= kStep;
        wrapped.lines = Fill(paragraphs, box.x / wrapped.size, measure);
    }
    return wrapped;
}

} // namespace eh
