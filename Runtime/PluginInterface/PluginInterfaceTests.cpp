/*
 * Checks the interface registry, the identifier order it relies on, and the graphics table as a
 * plug-in would use it. The registry test works on a local instance, while the table and callback
 * tests go through the process-wide objects that runtime start-up has filled. Since the device
 * callback list is shared by the whole process, a fixture removes the test callbacks after each
 * test that adds them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <string>

SUITE(PluginInterfaceTests)
{
    struct FakeInterface : INorvoInterface
    {
        int tag;
    };

    TEST(Registry_KeysOnBothHalvesAndKeepsTheFirstRegistration)
    {
        NorvoInterfaceRegistry registry;
        FakeInterface first{}, second{}, late{};
        const NorvoInterfaceGUID a(0x1111, 0x2222);
        // Differs from a only in the last bit of the second half. An order that stopped at the
        // first half would take it for a duplicate, and its lookup would give &first.
        const NorvoInterfaceGUID aOtherLow(0x1111, 0x2223);
        const NorvoInterfaceGUID nullOne(0x8000000000000000ULL, 0);

        registry.Register(a, &first);
        registry.Register(aOtherLow, &second);
        registry.Register(a, &late);
        registry.Register(nullOne, nullptr);
        // The null registered above already occupies this key, so late must be refused and the
        // lookup stays null.
        registry.Register(nullOne, &late);

        CHECK(registry.Get(a) == &first);
        CHECK(registry.Get(aOtherLow) == &second);
        CHECK(registry.Get(nullOne) == nullptr);
        CHECK(registry.Get(NorvoInterfaceGUID(0x2222, 0x1111)) == nullptr);
    }

    TEST(GUIDOrder_ComparesFirstHalfThenSecondUnsigned)
    {
        struct Case { uint64_t aHigh, aLow, bHigh, bLow; bool less; };
        // The second row shows that a larger first half decides even against a smaller second one,
        // and the equal row that the order is strict, as std::map needs. The rows around
        // 0x8000000000000000 would flip under a signed comparison, where that value is negative.
        const Case cases[] = {
            {1, 9, 2, 0, true},
            {2, 0, 1, 9, false},
            {1, 1, 1, 2, true},
            {1, 2, 1, 2, false},
            {0x7FFFFFFFFFFFFFFFULL, 0, 0x8000000000000000ULL, 0, true},
            {5, 0x7FFFFFFFFFFFFFFFULL, 5, 0xFFFFFFFFFFFFFFFFULL, true},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.less, NorvoInterfaceGUID(c.aHigh, c.aLow) < NorvoInterfaceGUID(c.bHigh, c.bLow));
    }

    TEST(GraphicsIdentifier_HasItsWordsInMemoryOrder)
    {
        // On a little-endian machine the low 32 bits of each half come first, so a first half of
        // 0x7CBA0A9CA4DDB544 reads as a4ddb544, then 7cba0a9c.
        uint32_t words[4];
        memcpy(words, &kNorvoGraphicsInterfaceGUID, sizeof(words));
        CHECK_EQUAL(0xa4ddb544u, words[0]);
        CHECK_EQUAL(0x7cba0a9cu, words[1]);
        CHECK_EQUAL(0x6eb17b11u, words[2]);
        CHECK_EQUAL(0x8c5ad492u, words[3]);
    }

    TEST(PluginTable_ServesTheGraphicsInterfaceFromStartUp)
    {
        INorvoInterfaces* table = GetNorvoInterfaces();
        CHECK(table->GetInterface(kNorvoGraphicsInterfaceGUID) == GetNorvoGraphicsInterface());
        // The right first half with a zero second half must still miss.
        CHECK(table->GetInterface(NorvoInterfaceGUID(0x7CBA0A9CA4DDB544ULL, 0)) == nullptr);
        CHECK(table->GetInterface(NorvoInterfaceGUID(0, 0)) == nullptr);

        INorvoGraphics* graphics = GetNorvoGraphicsInterface();
        CHECK(graphics->GetRenderer != nullptr && graphics->RegisterDeviceEventCallback != nullptr &&
              graphics->UnregisterDeviceEventCallback != nullptr);
        // Holds only while nothing in the test process has stored a renderer through
        // SetNorvoGraphicsRenderer.
        CHECK_EQUAL(kNorvoGfxRendererNull, graphics->GetRenderer());
    }

    // The callbacks receive just the event type and no user pointer, so they record into this
    // shared text, which the fixture clears before each test.
    std::string gEvents;
    void CallbackA(int eventType) { gEvents += "A" + std::to_string(eventType); }
    void CallbackB(int eventType) { gEvents += "B" + std::to_string(eventType); }

    struct DeviceCallbackFixture
    {
        DeviceCallbackFixture() : graphics(*GetNorvoGraphicsInterface()) { gEvents.clear(); }
        ~DeviceCallbackFixture()
        {
            // One unregister call removes one entry, so a callback registered several times needs
            // the loop; the capacity test can leave dozens of CallbackA.
            while (GlobalCallbacks::Get().graphicsDeviceEvent.IsRegistered(CallbackA))
                graphics.UnregisterDeviceEventCallback(CallbackA);
            while (GlobalCallbacks::Get().graphicsDeviceEvent.IsRegistered(CallbackB))
                graphics.UnregisterDeviceEventCallback(CallbackB);
        }
        INorvoGraphics& graphics;
    };

    TEST_FIXTURE(DeviceCallbackFixture, UnregisteringATwiceRegisteredCallback_RemovesOneOfThem)
    {
        graphics.RegisterDeviceEventCallback(CallbackA);
        graphics.RegisterDeviceEventCallback(CallbackB);
        graphics.RegisterDeviceEventCallback(CallbackA);
        CHECK_EQUAL("", gEvents);  // registering calls nobody

        graphics.UnregisterDeviceEventCallback(CallbackA);
        GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(kNorvoGfxDeviceEventShutdown);
        // From A, B, A the first A goes and the order of the rest is kept. Removing the last A, or
        // moving it into the gap, would give A1B1 instead.
        CHECK_EQUAL("B1A1", gEvents);
    }

    TEST_FIXTURE(DeviceCallbackFixture, CallbackBeyondTheListCapacity_IsRefusedWithTheListMessage)
    {
        CallbackArray<GlobalCallbacks::DeviceEventCallback>& list = GlobalCallbacks::Get().graphicsDeviceEvent;
        // Duplicates take a slot each, so one callback can fill the list, whatever number of
        // entries it already held.
        while (list.GetNumRegistered() < (uint32_t)list.kMaxCallback)
            graphics.RegisterDeviceEventCallback(CallbackA);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        graphics.RegisterDeviceEventCallback(CallbackB);
        CHECK(!list.IsRegistered(CallbackB));
        // The refused callback leaves the count at the capacity, which this line also pins to 64.
        CHECK_EQUAL(64u, list.GetNumRegistered());
    }
}
