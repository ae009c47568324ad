// The executable started as norvo-player. The dynamic loader maps the
// player's many libraries before any of the player's code runs, and a quit
// signal in that time would be lost (a script's background job starts with
// SIGINT ignored) or end the process by its default action. This small
// static executable blocks the quit signals first, then starts the player
// in its own process: a blocked signal stays pending across the exec, and
// the player takes it once its handlers are in place. Under an address
// space limit too tight for the player's executable it says so and ends,
// where the exec would end by SIGSEGV.
#include "PlatformDependent/OSX/Launcher/ExecutableRoom.h"
#include "PlatformDependent/OSX/Launcher/LauncherHandOver.h"
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

static const int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The quit signals it blocked that were not blocked before, as the
// hand-over writes them; the mask before in `before`.
static unsigned long BlockQuitSignals(sigset_t* before)
{
    sigset_t quit;
    sigemptyset(&quit);
    for (size_t i = 0; i < sizeof(kQuitSignals) / sizeof(kQuitSignals[0]); ++i)
        sigaddset(&quit, kQuitSignals[i]);
    sigprocmask(SIG_BLOCK, &quit, before);
    unsigned long blocked = 0;
    for (size_t i = 0; i < sizeof(kQuitSignals) / sizeof(kQuitSignals[0]); ++i)
        if (sigismember(before, kQuitSignals[i]) == 0)
            blocked |= 1UL << (kQuitSignals[i] - 1);
    return blocked;
}

// Beyond the executable's and its loader's segments the kernel maps a
// stack and pages of its own, and the loader its first mappings.
static const size_t kRoomBesideTheSegments = 4u << 20;

// Ends the launcher when the address space limit leaves less room than
// `path` maps to start.
static void EndIfTheLimitLeavesNoRoomFor(const char* path)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const size_t mapped = ExecutableMappedBytes(path);
    if (mapped == 0 || limit.rlim_cur >= mapped + kRoomBesideTheSegments)
        return;
    fprintf(
        stderr,
        "norvo-player: the address space limit of %lu kB leaves no room to start the player '%s', which maps %lu kB "
        "with its loader: it ends with exit code 1\n",
        (unsigned long)(limit.rlim_cur / 1024), path, (unsigned long)(mapped / 1024));
    exit(1);
}

int main(int argc, char** argv)
{
    (void)argc;
    sigset_t before;
    const unsigned long blocked = BlockQuitSignals(&before);

    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    int handedOver = 0;
    if (length > 0)
    {
        self[length] = '\0';
        char handOver[PATH_MAX + 32];
        snprintf(handOver, sizeof(handOver), "%lu %s", blocked, self);
        handedOver = setenv(NORVO_LAUNCHER_HAND_OVER_VARIABLE, handOver, 1) == 0;
    }
    // Without the hand-over the player would never release the signals: it
    // then starts as if run directly (its own path from /proc, as before).
    if (!handedOver)
        sigprocmask(SIG_SETMASK, &before, NULL);

    // The player beside the launcher's tree (bin/ and libexec/), so a tree
    // that was moved still starts; else the one of the tree it was built in,
    // which a copy or link of the launcher elsewhere starts.
    char besideTree[PATH_MAX + sizeof(NORVO_LAUNCHER_PLAYER_FROM_TREE)] = "";
    int besideError = ENOENT;
    if (length > 0)
    {
        strcpy(besideTree, self);
        for (int up = 0; up < 2; ++up)
        {
            char* slash = strrchr(besideTree, '/');
            if (slash != NULL)
                *slash = '\0';
        }
        strcat(besideTree, "/" NORVO_LAUNCHER_PLAYER_FROM_TREE);
        EndIfTheLimitLeavesNoRoomFor(besideTree);
        execv(besideTree, argv);
        besideError = errno;
    }
    EndIfTheLimitLeavesNoRoomFor(NORVO_PLAYER_BUILT_AT);
    execv(NORVO_PLAYER_BUILT_AT, argv);
    fprintf(stderr, "norvo-player: the player cannot be started: '%s': %s, '%s': %s\n", besideTree,
            strerror(besideError), NORVO_PLAYER_BUILT_AT, strerror(errno));
    return 1;
}
