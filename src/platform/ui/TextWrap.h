#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eh
{

/// A text broken into lines that fit a box.
struct WrappedText
{
    std::vector<std::string> lines;
    float size = 0.0f; ///< the font size the lines fit at
};

/// Width of a line in pixels at a font size of one pixel (widths grow linearly with the size).
using MeasureText = std::function<float(const std::string&)>;

/// Height of a line as a multiple of the font size.
constexpr float kLineHeight = 1.2f;

/// Breaks `text` at spaces, and at its own line breaks, into lines no wider than `box.x` at `size`
/// pixels. The size shrinks only where the text cannot fit otherwise: so that the widest word fits
/// the width, then so that all lines fit `box.y`. An empty text gives no lines.
WrappedText WrapText(const std::string& text, float size, glm::vec2 box,
                     const MeasureText& measure);

/// Height in pixels of `lines` lines at `size`.
float TextHeight(size_t lines, float size);

} // namespace eh
