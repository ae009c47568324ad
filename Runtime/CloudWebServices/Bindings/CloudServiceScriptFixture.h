#pragma once
// For suites only: the test game loaded, the CloudService calls exported and
// a fresh cloud web services manager; Cloud runs a CloudServiceProbe scenario.
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/CloudWebServices/Bindings/CloudServiceHandlerBindings.h"
#include "Runtime/CloudWebServices/CloudWebServicesManagerTestScope.h"

#include <string>

namespace cloudservicescripttest
{
    template<class... Adders>
    std::string Cloud(const char* scenario, Adders... adders)
    {
        return runtimebindingstest::ProbeOf("CloudServiceProbe", scenario, adders...);
    }

    struct CloudServiceScriptFixture : scriptframetest::ScriptFrameFixture
    {
        CloudServiceScriptFixture() : scope("scripted") { ExportCloudServiceHandlerBindings(); }

        NorvoEngine::CloudWebService::CloudWebServicesManagerTestScope scope;
        CloudWebServicesManager* const& manager = scope.manager;
    };
}
