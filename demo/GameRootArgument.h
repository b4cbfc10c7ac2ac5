// The demo generators take the game root as their one argument and work inside it.
#pragma once

#include <cstdio>
#include <unistd.h>

// 0 once the game root is the current folder; otherwise the exit code, after a message.
inline int EnterGameRoot(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <game root>\n", argv[0]);
        return 2;
    }
    if (::chdir(argv[1]) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
