// The player executable.
#include "PlatformDependent/OSX/PlayerMain.h"

int main(int argc, const char** argv)
{
    return PlayerMain(argc, argv);
}
