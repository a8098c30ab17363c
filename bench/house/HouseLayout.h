#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace eh::bench
{

/// One box of the benchmark house: centre and full size, unrotated.
struct HouseBox
{
    enum class Kind
    {
        Floor,
        Wall,
        Furniture,
        Interactable, ///< the solid 0.3 m cube
        Zone          ///< the 2 m trigger cube around an interactable
    };
    Kind kind;
    glm::dvec3 centre; ///< double, as the workload computes it (its checksum depends on that)
    glm::dvec3 size;
};

/// The furnished 20 m x 20 m house of the house-frame workload, in its fixed order: floor, four
/// walls, `furniture` boxes, then `interactables` (solid cube, zone) pairs.
std::vector<HouseBox> MakeHouse(int furniture, int interactables);
/// The layout checksum of the workload description (millimetres folded base 31; zones are
/// not counted).
int64_t HouseChecksum(const std::vector<HouseBox>& boxes);

} // namespace eh::bench
