#pragma once

#include "platform/gl/GlMesh.h"
#include "platform/gl/Surface.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eh::desktop
{

/// A glTF file's meshes, materials and textures on the GPU.
class GlModel
{
public:
    struct Piece
    {
        GlMesh mesh;
        int surface = -1;
    };

    /// A node's meshes, one per material, and its bounding box.
    struct Part
    {
        std::vector<Piece> pieces;
        glm::vec3 low{0.0f};
        glm::vec3 high{0.0f};
    };

    /// Reads and uploads the file. Returns false with `error` naming the file on failure.
    [[nodiscard]] bool Load(const std::filesystem::path& path, std::string& error);
    /// The node called `name`, or nullptr.
    const Part* Find(const std::string& name) const;
    /// The surface of a piece; -1 gives a plain grey one.
    const Surface& SurfaceOf(const Piece& piece) const;
    /// The library surface a piece's material names ("surface:NAME" gives NAME), or "": such a
    /// face is drawn with that tiling surface at its true size, tinted by the material's colour.
    const std::string& LibraryOf(const Piece& piece) const;

private:
    const Texture* Upload(const Model& model, int image, bool srgb, std::string& error);

    std::map<std::pair<int, bool>, Texture> textures_;
    std::vector<Surface> surfaces_;
    std::vector<std::string> libraries_; ///< per surface
    std::map<std::string, Part> meshes_;
    Surface plain_;
};

} // namespace eh::desktop
