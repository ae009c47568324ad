#pragma once
// A script frame with some of the navigation calls registered and one probe
// class of the game test assembly to run scenarios of.
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include <string>

namespace navbindingstest
{
    struct BindingsFixture : scriptframetest::ScriptFrameFixture
    {
        BindingsFixture(void (*exportCalls)(), const char* probeClass) : probe(probeClass)
        {
            exportCalls();
            scope.Reload();
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return runtimebindingstest::ProbeOf(probe, scenario, adders...);
        }

        const char* probe;
    };
}
