/*
 * Checks which command line options and stored sizes survive as player preferences. Each table row
 * goes through the fixture's Apply, which resets the preferences to known values, installs the
 * row's arguments and runs the code under test; the row then compares what is stored. The command
 * line, the preferences domain and the graphics caps are shared by the whole process, so the
 * fixture and its nested guard put them back when a test ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/ScreenOptions.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <vector>

namespace
{
    // The options of one case on the command line and a fresh preferences
    // domain; the test host's own command line and domain come back after.
    struct ScreenOptionsFixture
    {
        ScreenOptionsFixture() : savedArgc(GetArgc()), savedArgv(GetArgv()) {}
        ~ScreenOptionsFixture()
        {
            SetupArgv(savedArgc, savedArgv);
            PlayerPrefs::SetDomainForTests("");
        }
        // Starts every case from 1024 x 768, mode 1 and quality 3, so a refused option shows up as
        // one of these values left unchanged and no row depends on the row before it.
        void Apply(std::vector<const char*> arguments)
        {
            PlayerPrefs::SetDomainForTests("com.example.screenoptions");
            PlayerPrefs::DeleteAll();
            PlayerPrefs::SetInt("Screenmanager Resolution Width", 1024);
            PlayerPrefs::SetInt("Screenmanager Resolution Height", 768);
            PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", 1);
            PlayerPrefs::SetInt("NorvoGraphicsQuality", 3);
            // The program name takes the first place, as in a real argv, ahead of the case's own
            // options.
            arguments.insert(arguments.begin(), "norvo-player");
            // The array lives in the fixture because SetupArgv is given a raw pointer, which has
            // to outlast this call.
            commandLine = arguments;
            SetupArgv(int(commandLine.size()), commandLine.data());
            ApplyScreenOptionsToPreferences();
        }
        // The device's largest render target for one case; 0 tells nothing.
        struct LargestRenderTarget
        {
            // Saves the current limit before replacing it, so guards can be nested as long as they
            // end in reverse order.
            explicit LargestRenderTarget(int size) : saved(GetGraphicsCaps().maxRenderTextureSize)
            {
                GetGraphicsCaps().maxRenderTextureSize = size;
            }
            ~LargestRenderTarget() { GetGraphicsCaps().maxRenderTextureSize = saved; }
            int saved;
        };
        logtest::ScopedConfigHome configHome;
        // With 0 the upper size limit does not apply, so a test that sets none gives the same
        // result whatever device the host has.
        LargestRenderTarget unknownLargest{0};
        int savedArgc;
        const char** savedArgv;
        std::vector<const char*> commandLine;
    };
}

SUITE(ScreenOptionsTests)
{
    TEST_FIXTURE(ScreenOptionsFixture, Options_StoreOnlyValuesInRange)
    {
        struct Case
        {
            std::vector<const char*> arguments;
            int width, height, fullscreen, quality;
        };
        // Rows come in pairs around a limit where there is one: a width of 200 is under the
        // minimum of 300 and leaves 1024, while 300 itself is stored. A row that gives several
        // options checks that each is judged by itself.
        const Case cases[] = {
            {{}, 1024, 768, 1, 3},
            {{"-screen-width", "200"}, 1024, 768, 1, 3},
            {{"-screen-width", "300"}, 300, 768, 1, 3},
            {{"-SCREEN-WIDTH", "640"}, 640, 768, 1, 3},
            {{"-screen-height", "199"}, 1024, 768, 1, 3},
            {{"-screen-height", "200"}, 1024, 200, 1, 3},
            {{"-screen-fullscreen", "0"}, 1024, 768, 0, 3},
            // No number: refused, the stored mode stays.
            {{"-screen-fullscreen", "junk"}, 1024, 768, 1, 3},
            {{"-screen-quality", "0"}, 1024, 768, 1, 3},
            {{"-screen-quality", "2"}, 1024, 768, 1, 2},
            // A value is a whole number or refused, never its prefix.
            {{"-screen-width", "1280px"}, 1024, 768, 1, 3},
            {{"-screen-height", "600.5"}, 1024, 768, 1, 3},
            {{"-screen-quality", "2.5"}, 1024, 768, 1, 3},
            // Without a value nothing changes, even when another option follows.
            {{"-screen-width"}, 1024, 768, 1, 3},
            {{"-screen-width", "-screen-height", "600"}, 1024, 600, 1, 3},
            {{"-screen-fullscreen"}, 1024, 768, 1, 3},
            {{"-screen-width", "1920", "-screen-height", "1080", "-screen-fullscreen", "0", "-screen-quality", "5"},
             1920,
             1080,
             0,
             5}};
        for (const Case& c : cases)
        {
            Apply(c.arguments);
            // The fallback of -1 is in no row, so a key that went missing fails the check instead
            // of passing as a stored value.
            CHECK_EQUAL(c.width, PlayerPrefs::GetInt("Screenmanager Resolution Width", -1));
            CHECK_EQUAL(c.height, PlayerPrefs::GetInt("Screenmanager Resolution Height", -1));
            CHECK_EQUAL(c.fullscreen, PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", -1));
            CHECK_EQUAL(c.quality, PlayerPrefs::GetInt("NorvoGraphicsQuality", -1));
        }
    }

    TEST_FIXTURE(ScreenOptionsFixture, Sizes_BeyondTheDevicesLargestTarget_AreRefused)
    {
        // Replaces the fixture's 0 for this test. The local ends before the fixture does, so 0
        // comes back first and the device's own value after it.
        LargestRenderTarget largest(4096);
        struct Case
        {
            std::vector<const char*> arguments;
            int width, height;
        };
        // 4096 equals the limit and is stored, 4097 is one beyond it. -1 fails whatever the limit
        // is, being under the minimum.
        const Case cases[] = {{{"-screen-width", "4096", "-screen-height", "4096"}, 4096, 4096},
                              {{"-screen-width", "4097"}, 1024, 768},
                              {{"-screen-height", "100000"}, 1024, 768},
                              {{"-screen-width", "-1"}, 1024, 768}};
        for (const Case& c : cases)
        {
            Apply(c.arguments);
            CHECK_EQUAL(c.width, PlayerPrefs::GetInt("Screenmanager Resolution Width", -1));
            CHECK_EQUAL(c.height, PlayerPrefs::GetInt("Screenmanager Resolution Height", -1));
        }
    }

    TEST_FIXTURE(ScreenOptionsFixture, StoredSizes_TheDeviceCannotGive_AreForgotten)
    {
        LargestRenderTarget largest(4096);
        struct Case
        {
            int storedWidth, storedHeight;
            bool kept;
        };
        // Both sizes are kept or dropped together: 640 x 5000 loses its valid width as well,
        // because the height is beyond 4096. 0 x 480 is within the limit but has no width, so it
        // goes too.
        const Case cases[] = {{4096, 2000, true}, {100000, 100000, false}, {640, 5000, false}, {0, 480, false}};
        for (const Case& c : cases)
        {
            // Leaves a command line without options, so the second call below acts on the stored
            // sizes alone.
            Apply({});
            PlayerPrefs::SetInt("Screenmanager Resolution Width", c.storedWidth);
            PlayerPrefs::SetInt("Screenmanager Resolution Height", c.storedHeight);
            ApplyScreenOptionsToPreferences();
            CHECK_EQUAL(c.kept, PlayerPrefs::HasKey("Screenmanager Resolution Width"));
            CHECK_EQUAL(c.kept, PlayerPrefs::HasKey("Screenmanager Resolution Height"));
            // Forgetting a size must not touch the other preferences; the mode is still the 1 that
            // Apply stored.
            CHECK_EQUAL(1, PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", -1));
        }
    }
}
