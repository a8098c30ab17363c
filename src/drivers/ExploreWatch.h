#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eh::app
{

/// What the level exposes about whether it can still move on, read after every frame.
struct LevelSnapshot
{
    bool inLevel = false;       ///< the explored level is the active scene and its systems are up
    bool won = false;           ///< its win panel shows
    bool lost = false;          ///< its lose panel shows
    bool paused = false;        ///< time stands still (the pause panel)
    size_t timers = 0;          ///< timed sequences and delayed calls under way
    bool enemyActive = false;   ///< an enemy moved in the last half second, or is attacking
    bool controls = false;      ///< the player's controller is on and the movement stick shows
    glm::vec3 feet{0.0f};       ///< where the player stands
    int enemies = 0;            ///< active enemies
    float enemyDistance = 0.0f; ///< from the player to the nearest, metres (0 without one)
    bool choiceOpen = false;    ///< the choice panel shows an answer open to a tap
    bool closeUp = false;       ///< a camera other than the main one draws over it
    /// The level state that a choice or an item changes: the scenario and its step, the key,
    /// the capture, the filled slots.
    std::vector<int64_t> progress;
    int scenario = 0;
    int scenarioStep = 0;
};

/// Reads the running level's state (after a frame) for the explored scene `level`.
class LevelReader
{
public:
    explicit LevelReader(int level) : level_(level) {}
    LevelSnapshot Read(uint64_t frame);

private:
    int level_;
    /// Where each enemy stood when last seen, and the frame it last moved.
    std::map<const void*, std::pair<glm::vec3, uint64_t>> enemies_;
};

/// Counts how long the level has been "quiet": in play, not won or lost, not paused, with no
/// sequence or delayed call under way, no enemy moving or attacking, no choice open, and its
/// progress unchanged. A quiet level can only move on by what the player does next.
class QuietWatch
{
public:
    /// After each frame.
    void Observe(const LevelSnapshot& snapshot, uint64_t frame);
    /// Consecutive quiet frames up to the last one observed; 0 when it was not quiet.
    uint64_t QuietFrames() const { return quiet_; }
    /// The first frame of the current quiet stretch.
    uint64_t QuietSince() const { return since_; }
    /// Consecutive frames in which a close-up held the view while nothing was under way.
    uint64_t HeldViewFrames() const { return heldView_; }
    const LevelSnapshot& Last() const { return last_; }

private:
    LevelSnapshot last_;
    uint64_t quiet_ = 0;
    uint64_t since_ = 0;
    uint64_t heldView_ = 0;
};

} // namespace eh::app
