// picture-grain FILE.png: prints how many distinct colours (32 levels a channel) the picture's
// lower half shows (the floor and the furniture, below the item bar and the hint). The game's
// textured art (wood grain, wallpaper, bricks, the rug's pattern) shows some 500; the plain
// boxes drawn when the models and textures are missing show under 200, their shading alone.
#include "platform/gl/Png.h"

#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: picture-grain FILE.png\n");
        return 2;
    }
    eh::desktop::Picture picture;
    std::string error;
    if (!eh::desktop::ReadPng(argv[1], picture, error))
    {
        std::fprintf(stderr, "picture-grain: %s\n", error.c_str());
        return 1;
    }
    std::set<int> colours;
    for (int y = picture.height / 2; y < picture.height; y += 3)
        for (int x = 0; x < picture.width; x += 3)
        {
            const unsigned char* c =
                &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                               static_cast<size_t>(x)) *
                              4];
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3);
        }
    std::printf("%zu\n", colours.size());
    return 0;
}
