#pragma once
// The script-row probes: the tables of TestAssemblies/ScriptRows*.cs, each a
// static class of the ScriptRows namespace, run after the player's own
// start-up; a case answers "<n> rows" and names each row that gave another
// result. Cases that need the player's frames build their scene first, the
// frames run, then the case reads what its scripts saw.
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <string>

namespace startupprobe
{
    struct ScriptRowsFixture
    {
        explicit ScriptRowsFixture(const char* tableClass)
            : scripts(LoadProbeAssembly("scriptRows")), m_TableClass(tableClass)
        {}
        ~ScriptRowsFixture()
        {
            if (scripts != nullptr)
                Call("Clear");
        }
        ScriptRowsFixture(const ScriptRowsFixture&) = delete;
        ScriptRowsFixture& operator=(const ScriptRowsFixture&) = delete;

        std::string Call(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "ScriptRows", m_TableClass, method, argument);
        }

        // Builds the scene, runs the player's frames, then answers what the
        // scripts saw ("no scene: ..." when the build failed).
        std::string PlayFrames(const char* scene, int frames, const char* report)
        {
            const std::string built = Call(scene);
            if (built != "ok")
                return "no scene: " + built;
            RunFrames(frames);
            return Call(report);
        }

        static void RunFrames(int frames)
        {
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
        }

        MonoImage* scripts;

    private:
        const char* m_TableClass;
    };
}
