#pragma once
// What the launcher hands the player it starts in its place, in one
// environment variable: "<signals> <path>", where <signals> is the set of
// quit signals the launcher blocked (bit n-1 for signal n, in decimal) and
// <path> is the launcher's own resolved path, which the player takes as its
// executable's. C, for the launcher links no C++ library.
#define NORVO_LAUNCHER_HAND_OVER_VARIABLE "NORVO_PLAYER_LAUNCHER"
// Where the player lies, from the folder above the launcher's.
#define NORVO_LAUNCHER_PLAYER_FROM_TREE "libexec/norvo-player"
