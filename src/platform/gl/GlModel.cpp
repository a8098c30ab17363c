#include "platform/gl/GlModel.h"

#include "platform/render/Model.h"

namespace eh::desktop
{

const Texture* GlModel::Upload(const Model& model, int image, bool srgb, std::string& error)
{
    if (image < 0)
        return nullptr;
    const auto key = std::pair{image, srgb};
    if (auto found = textures_.find(key); found != textures_.end())
        return &found->second;
    Picture picture;
    if (!DecodePicture(model.images[image].bytes, picture, error))
        return nullptr;
    return &textures_.emplace(key, Texture(picture, srgb)).first->second;
}

bool GlModel::Load(const std::filesystem::path& path, std::string& error)
{
    Model model;
    if (!LoadModel(path, model, error))
        return false;
    std::string problem;
    for (const ModelMaterial& material : model.materials)
    {
        Surface surface;
        surface.base = Upload(model, material.baseColorImage, true, problem);
        surface.normal = Upload(model, material.normalImage, false, problem);
        surface.roughness = Upload(model, material.roughnessImage, false, problem);
        surface.color = material.baseColor;
        surface.emissive = material.emissive;
        surface.roughnessFactor = material.roughness;
        surface.blend = material.blend || material.baseColor.a < 0.999f;
        surfaces_.push_back(surface);
        const std::string_view prefix = "surface:";
        libraries_.push_back(material.name.rfind(prefix, 0) == 0
                                 ? material.name.substr(prefix.size())
                                 : std::string());
        if (!problem.empty())
        {
            error = path.string() + ": an image of material '" + material.name + "': " + problem;
            return false;
        }
    }
    for (const ModelMesh& mesh : model.meshes)
    {
        Part& part = meshes_[mesh.name];
        part.low = mesh.low;
        part.high = mesh.high;
        for (const ModelPrimitive& primitive : mesh.primitives)
            part.pieces.push_back(
                {GlMesh(primitive.vertices, primitive.indices), primitive.material});
    }
    return true;
}

const GlModel::Part* GlModel::Find(const std::string& name) const
{
    const auto found = meshes_.find(name);
    return found == meshes_.end() ? nullptr : &found->second;
}

const Surface& GlModel::SurfaceOf(const Piece& piece) const
{
    return piece.surface >= 0 && piece.surface < static_cast<int>(surfaces_.size())
               ? surfaces_[piece.surface]
               : plain_;
}

const std::string& GlModel::LibraryOf(const Piece& piece) const
{
    static const std::string kNone;
    return piece.surface >= 0 && piece.surface < static_cast<int>(libraries_.size())
               ? libraries_[piece.surface]
               : kNone;
}

} // namespace eh::desktop
