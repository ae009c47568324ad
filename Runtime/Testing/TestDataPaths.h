#pragma once
// Paths of this build tree and checkout that suites and test tools read. One
// generated unit defines them, so the units that read them compile alike in
// every clone and the compiler cache serves them there.
#include <string>

namespace TestDataPaths
{
    std::string ManagedFolder();        // the built engine assembly's folder
    std::string MonoFrameworkFolder();  // the host's framework assemblies
    std::string GameAssembly();         // the script manager suites' Assembly-CSharp.dll
    std::string EngineWithoutSetupCoroutineAssembly();
    std::string ProbeAssembly();
    std::string ProbeSourceFolder();    // ends with a slash
    std::string CullingGroupRecorderAssembly();
    std::string InstrumentationProbeAssembly();
    std::string SpinningCubeSourceFolder();
    std::string RecorderPluginA();      // the plug-in suites' shared objects
    std::string RecorderPluginB();
    std::string EmptyPlugin();
    std::string SpatializerPlugin();
    std::string OVRPlugin();            // the VR run time stand-ins
    std::string OVRPluginNoStatus2();
    std::string OVRPluginNoStatus();
    std::string OVRPluginNoAdapterId();
    std::string Box2DOracleTable();     // the 2D solver's reference table (absent without the oracle)
}
