#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <chrono>

// The legacy networking rows a game's lobby and networked objects call, on
// a server of the game's own on this machine, through the player's frames.
namespace PlayerScriptRowsNetworkTestsDetail
{
    struct NetworkRowsFixture : startupprobe::ScriptRowsFixture
    {
        NetworkRowsFixture() : ScriptRowsFixture("NetworkRows") {}
    };
}

SUITE(PlayerScriptRowsNetworkTests)
{
    using namespace PlayerScriptRowsNetworkTestsDetail;

    TEST_FIXTURE(NetworkRowsFixture, SettingsBeforeAServer)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("10 rows", Call("Settings"));
    }

    TEST_FIXTURE(NetworkRowsFixture, AServerOfItsOwn_ViewsCallsAndNetworkObjects)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("started:NoError", Call("StartServer"));
        RunFrames(1);
        CHECK_EQUAL("OnServerInitialized", Call("Heard"));
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Can't send RPC function because the target is not connected to the server.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "The object RowsViewed must be a prefab in the project view.");
        CHECK_EQUAL("13 rows", Call("ServerRows"));
        RunFrames(2);
        CHECK_EQUAL("destroyed:True", Call("MadeGone"));
        CHECK_EQUAL("", Call("Heard"));
        // Every object of the server hears that it went.
        CHECK_EQUAL("Disconnected", Call("StopServer"));
        RunFrames(1);
        CHECK_EQUAL("OnDisconnectedFromServer:Disconnected OnDisconnectedFromServer:Disconnected", Call("Heard"));
    }

    // A connect's request takes the kit its time to send: the frames run
    // until it arrives, bounded far past any machine's need.
    TEST_FIXTURE(NetworkRowsFixture, ConnectByAddressesAndByGuid_SendTheirRequests)
    {
        REQUIRE CHECK(scripts != nullptr);
        auto heard = [this]() {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::string asked = Call("Asked");
            while (asked != "asked" && std::chrono::steady_clock::now() < bound)
            {
                RunFrames(1);
                asked = Call("Asked");
            }
            return asked;
        };
        CHECK_EQUAL("NoError,Disconnected", Call("ConnectByAddresses"));
        CHECK_EQUAL("asked", heard());
        CHECK_EQUAL("Disconnected", Call("Disconnect"));
        CHECK_EQUAL("NoError,Disconnected", Call("ConnectByGuid"));
        CHECK_EQUAL("asked", heard());
    }
}
