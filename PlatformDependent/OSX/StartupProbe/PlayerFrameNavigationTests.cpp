#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/GameObject.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Links a game's scripts add to its navigation mesh, through the player's
// own frames and the navigation manager's updates in them.
namespace PlayerFrameNavigationTestsDetail
{
    using namespace startupprobe;

    OffMeshLink* LinkOn(const char* gameObjectName)
    {
        dynamic_array<Object*> links(kMemTempAlloc);
        Object::FindObjectsOfType(OffMeshLink::kClassID, links);
        for (Object* object : links)
        {
            OffMeshLink* link = static_cast<OffMeshLink*>(object);
            if (link->GetGameObjectPtr() != nullptr &&
                std::string(link->GetGameObjectPtr()->GetName()) == gameObjectName)
                return link;
        }
        return nullptr;
    }
}

SUITE(PlayerFrameNavigationTests)
{
    using namespace PlayerFrameNavigationTestsDetail;

    // A link added with AddComponent connects at the navigation manager's
    // next update once it has both ends, whether its script set them in the
    // frame it added the link or in a later one.
    TEST(LinkAddedAtRunTime_ConnectsOnceItHasBothEnds)
    {
        MonoImage* scripts = LoadProbeAssembly("frameScripts");
        REQUIRE CHECK(scripts != nullptr);
        for (const char* when : {"same", "next"})
        {
            REQUIRE CHECK_EQUAL("ok", CallStatic(scripts, "FrameProbe", "NavigationScenes", "BuildLink", when));
            for (int frame = 0; frame < 3; ++frame)
                PlayerLoop(true, true, nullptr);
            OffMeshLink* link = LinkOn("Link");
            REQUIRE CHECK(link != nullptr);
            CHECK_EQUAL(std::string(when) + " connected",
                        std::string(when) + (link->GetConnection() != 0 ? " connected" : " not connected"));
            CallStatic(scripts, "FrameProbe", "NavigationScenes", "Clear");
        }
    }
}
