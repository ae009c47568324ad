/*
 * Takes the launcher's hand-over from the environment and later lets the signals it blocked
 * through. TakeHandOver must run before ReleaseHeldSignals, which unblocks the set stored in
 * s_HeldSignals.
 */
#include "PlatformDependent/OSX/LaunchedPlayer.h"
#include "Platform/Foundation/MainBundle.h"
#include "PlatformDependent/OSX/Launcher/LauncherHandOver.h"
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace LaunchedPlayer
{
    namespace
    {
        unsigned long s_HeldSignals = 0;
        // Signals above the classic ones are no quit signal.
        const int kHighestHeldSignal = 31;
        // Named here as the options page's check reads the variables a unit asks for.
        constexpr char kHandOverVariable[] = "NORVO_PLAYER_LAUNCHER";
        static_assert(std::string_view(kHandOverVariable) == NORVO_LAUNCHER_HAND_OVER_VARIABLE);
    }

    HandOver ParseHandOver(const char* value)
    {
        HandOver handOver;
        // strtoul would accept leading spaces and a sign, so the first character must be a digit.
        if (value == nullptr || value[0] < '0' || value[0] > '9')
            return handOver;
        char* end = nullptr;
        const unsigned long signals = std::strtoul(value, &end, 10);
        // The shift refuses bit 31 and above: 2147483648 >> 31 is 1.
        if (end == nullptr || end[0] != ' ' || end[1] != '/' || signals >> kHighestHeldSignal != 0)
            return handOver;
        handOver.present = true;
        handOver.blockedSignals = signals;
        handOver.launcherPath = end + 1;
        return handOver;
    }

    void TakeHandOver()
    {
        // The path is copied into the result before unsetenv, after which getenv's pointer may no
        // longer hold.
        const HandOver handOver = ParseHandOver(std::getenv(kHandOverVariable));
        unsetenv(kHandOverVariable);
        if (!handOver.present)
            return;
        s_HeldSignals = handOver.blockedSignals;
        MainBundle::SetExecutablePath(handOver.launcherPath);
    }

    void ReleaseHeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        // 16387 is 16384 + 2 + 1, so signals 15, 2 and 1 are released.
        for (int signal = 1; signal <= kHighestHeldSignal; ++signal)
            if ((s_HeldSignals >> (signal - 1)) & 1UL)
                sigaddset(&held, signal);
        s_HeldSignals = 0;
        sigprocmask(SIG_UNBLOCK, &held, nullptr);
    }
}
