#pragma once

namespace eh
{

/// Sound playback: sources play through a backend (SDL2 audio on the desktop, a recorder headless).
class AudioSystem
{
public:
    void Update(float dt);
};

} // namespace eh
