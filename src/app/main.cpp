#include "platform/Engine.h"
#include "platform/core/Log.h"

#include <cstdio>

int main(int argc, char** argv)
{
    eh::Engine engine;
    eh::Log::Info("Escape House");
    for (int frame = 0; frame < 60; ++frame)
    {
        engine.Frame(1.0f / 60.0f);
    }
    return 0;
}
