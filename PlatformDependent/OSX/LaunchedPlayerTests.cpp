/*
 * Runs ParseHandOver over a table of accepted and refused values and compares each result with the
 * expected one as a single text.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/LaunchedPlayer.h"
#include <string>

SUITE(LaunchedPlayerTests)
{
    // What the launcher writes, and what the player must not take for it.
    TEST(ParseHandOver_TakesOnlyTheLaunchersForm)
    {
        // 2147483648 is the first number with a bit above signal 31, and the \xe9 paths show that
        // bytes are kept as they come.
        struct Case
        {
            const char* value;
            bool present;
            unsigned long signals;
            std::string path;
        } cases[] = {
            {"16387 /opt/norvo/bin/norvo-player", true, 16387, "/opt/norvo/bin/norvo-player"},
            {"0 /a b/norvo-player", true, 0, "/a b/norvo-player"},
            {"2 /caf\xe9/norvo-player", true, 2, "/caf\xe9/norvo-player"},
            {nullptr, false, 0, ""},
            {"", false, 0, ""},
            {"16387", false, 0, ""},
            {"16387 ", false, 0, ""},
            {"16387 relative/norvo-player", false, 0, ""},
            {"x /norvo-player", false, 0, ""},
            {"-1 /norvo-player", false, 0, ""},
            {"2147483648 /norvo-player", false, 0, ""},
        };
        // Each case as one text, so a failure names its value.
        const auto describe = [](const char* value, bool present, unsigned long signals, const std::string& path) {
            // A refused value shows neither signals nor path, so those fields are not compared.
            // Null needs its own word, as std::string cannot be built from it.
            return std::string(value == nullptr ? "(none)" : value) + " -> " +
                   (present ? std::to_string(signals) + " '" + path + "'" : std::string("not present"));
        };
        for (const Case& c : cases)
        {
            const LaunchedPlayer::HandOver handOver = LaunchedPlayer::ParseHandOver(c.value);
            // A failed CHECK_EQUAL does not end the test, so the remaining cases still run.
            CHECK_EQUAL(describe(c.value, c.present, c.signals, c.path),
                        describe(c.value, handOver.present, handOver.blockedSignals, handOver.launcherPath));
        }
    }
}
