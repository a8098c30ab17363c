/*
 * Generates the house as a reproducible list of boxes and folds such a list into a checksum.
 * Furniture and interactables are spread over the same 6 by 6 grid of cells, each drawing from its
 * own seeded stream, so changing one count leaves the other group's boxes as they were. The order
 * and number of draws are part of the result.
 */
#include "house/HouseLayout.h"

#include <array>
#include <cmath>

namespace eh::bench
{
namespace
{

/// The workload's 31-bit linear congruential stream.
class Stream
{
public:
    explicit Stream(uint64_t seed) : state_(seed) {}
    double Next()
    {
        // The state stays below 2^31, so the product fits in 64 bits. Seed 1 gives 1103527590, and
        // Next returns about 0.514; the result is always below 1.
        state_ = (state_ * 1103515245u + 12345u) % (1u << 31);
        return static_cast<double>(state_) / static_cast<double>(1u << 31);
    }

private:
    uint64_t state_;
};

glm::dvec2 CellCentre(int cell)
{
    // Cell 0 is at (-7.5, -7.5), cell 7 at (-4.5, -4.5) and cell 35 at (7.5, 7.5).
    return {-7.5 + 3.0 * (cell % 6), -7.5 + 3.0 * (cell / 6)};
}

void AddFurniture(std::vector<HouseBox>& boxes, int count)
{
    Stream r(1);
    std::array<double, 36> stack{};
    for (int k = 0; k < count; ++k)
    {
        const int cell = k % 36;
        const double sx = 0.5 + r.Next();
        const double sy = 0.5 + r.Next();
        const double sz = 0.5 + r.Next();
        // The offset keeps the box inside a 1.5 m square: with sx = 0.7 it is at most 0.4, so the
        // edge reaches 0.75 from the centre.
        const double ox = (2.0 * r.Next() - 1.0) * (1.5 - sx) / 2.0;
        const double oz = (2.0 * r.Next() - 1.0) * (1.5 - sz) / 2.0;
        double bottom = stack[static_cast<size_t>(cell)];
        // A pile that would pass 3 m starts again at the floor: 2.5 + 0.9 does not fit, so that
        // box goes to the bottom, among earlier ones.
        if (bottom + sy > 3.0)
        {
            bottom = 0.0;
        }
        stack[static_cast<size_t>(cell)] = bottom + sy;
        const glm::dvec2 c = CellCentre(cell);
        boxes.push_back(
            {HouseBox::Kind::Furniture, {c.x + ox, bottom + sy / 2, c.y + oz}, {sx, sy, sz}});
    }
}

void AddInteractables(std::vector<HouseBox>& boxes, int count)
{
    Stream r(2);
    for (int q = 0; q < count; ++q)
    {
        const int cell = q % 36;
        // The face changes after each round of 36 cells: q = 40 is cell 4, face 1.
        const int face = (q / 36) % 4;
        const double u = (2.0 * r.Next() - 1.0) * 0.6;
        const double y = 1.0 + r.Next();
        const glm::dvec2 c = CellCentre(cell);
        const glm::dvec3 offsets[4] = {{0.6, 0, u}, {-0.6, 0, u}, {u, 0, 0.6}, {u, 0, -0.6}};
        const glm::dvec3 centre = glm::dvec3(c.x, y, c.y) + offsets[face];
        boxes.push_back({HouseBox::Kind::Interactable, centre, glm::dvec3(0.3)});
        boxes.push_back({HouseBox::Kind::Zone, centre, glm::dvec3(2.0)});
    }
}

} // namespace

std::vector<HouseBox> MakeHouse(int furniture, int interactables)
{
    std::vector<HouseBox> boxes;
    boxes.push_back({HouseBox::Kind::Floor, {0, -0.1, 0}, {20, 0.2, 20}});
    boxes.push_back({HouseBox::Kind::Wall, {0, 1.5, -10.1}, {20.4, 3, 0.2}});
    boxes.push_back({HouseBox::Kind::Wall, {0, 1.5, 10.1}, {20.4, 3, 0.2}});
    boxes.push_back({HouseBox::Kind::Wall, {-10.1, 1.5, 0}, {0.2, 3, 20.4}});
    boxes.push_back({HouseBox::Kind::Wall, {10.1, 1.5, 0}, {0.2, 3, 20.4}});
    AddFurniture(boxes, furniture);
    AddInteractables(boxes, interactables);
    return boxes;
}

int64_t HouseChecksum(const std::vector<HouseBox>& boxes)
{
    constexpr int64_t kModulus = 1000000007;
    int64_t h = 0;
    for (const HouseBox& box : boxes)
    {
        if (box.kind == HouseBox::Kind::Zone)
        {
            continue; // zones are derived from their cubes and not part of the layout's sum
        }
        for (double v :
             {box.centre.x, box.centre.y, box.centre.z, box.size.x, box.size.y, box.size.z})
        {
            // The remainder of a negative value is negative in C++, so the modulus is added and
            // taken again. The floor's y of -0.1 becomes -100 and then 999999907.
            h = ((h * 31 + std::lround(v * 1000.0)) % kModulus + kModulus) % kModulus;
        }
    }
    return h;
}

} // namespace eh::bench
