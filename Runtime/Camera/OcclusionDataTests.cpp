#include <UnitTest++/UnitTest++.h>
#include "Platform/Occlusion/Tome.h"
#include "Platform/Occlusion/testing/TomeWriter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Umbra/UmbraModule.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The renderer scene as the occlusion data sees it: one tome, its gate
    // states, and a count of the rebuilds asked for.
    struct SceneOcclusionState
    {
        const Umbra::Tome* tome = nullptr;
        uint32_t gates = 0;
        int rebuilds = 0;
        int gateCalls = 0;
    };

    SceneOcclusionState& Scene()
    {
        static SceneOcclusionState state;
        return state;
    }

    struct OcclusionDataFixture : TestFixtureBase
    {
        OcclusionDataFixture()
            : savedUmbra(GetIUmbra()), savedSettings(GetManagerPtrFromContext(ManagerContext::kSceneSettings))
        {
            SetIUmbra(&module);
            Scene() = SceneOcclusionState();
            link.cleanupPVSAndRequestRebuild = [] { ++Scene().rebuilds; };
            link.setOcclusionPortalEnabled = [](unsigned index, bool open) {
                ++Scene().gateCalls;
                GetIUmbra()->SetOcclusionPortalEnabled(Scene().tome, &Scene().gates, index, open);
            };
            link.getUmbraTome = [] { return Scene().tome; };
        }

        ~OcclusionDataFixture() override
        {
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            // Destroyed portals open their gates, so the scene's tome goes last.
            module.CleanupUmbraTomeData(Scene().tome);
            Scene().tome = nullptr;
            // Their tomes go back through this fixture's module.
            for (SceneSettings* settings : settingsObjects)
                DestroySingleObject(settings);
            SetManagerPtrInContext(ManagerContext::kSceneSettings, savedSettings);
            SetIUmbra(savedUmbra);
        }

        SceneSettings* NewSettings()
        {
            SceneSettings* settings = NewTestObject<SceneSettings>(false);
            settingsObjects.push_back(settings);
            return settings;
        }

        template<class T>
        T* NewComponent(bool active)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            T* component = static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr, &error));
            if (active && !gameObject->IsActive())
                gameObject->Activate();
            return component;
        }

        static std::vector<uint8_t> TomeBytes(int objects, std::vector<int32_t> gates)
        {
            Umbra::TomeContents contents;
            for (int i = 0; i < objects; ++i)
                contents.objectUserIDs.push_back(i);
            contents.gateUserIDs = gates;
            contents.clusterCount = 3;
            return Umbra::WriteTome(contents);
        }

        static dynamic_array<uint8_t> Stored(Object& object)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToVector(object, &bytes, kNoTransferInstructionFlags);
            return bytes;
        }

        static int32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t offset)
        {
            int32_t value = 0;
            if (offset + 4 <= bytes.size())
                std::memcpy(&value, bytes.data() + offset, 4);
            return value;
        }

        UmbraModule module;
        RendererSceneOcclusionLink link;
        ScopedHook<const RendererSceneOcclusionLink*> scopedLink{gRendererSceneOcclusionLinkHook, &link};
        IUmbra* savedUmbra;
        Object* savedSettings;
        std::vector<SceneSettings*> settingsObjects;
        std::vector<int> gameObjects;
    };

    // A stored settings object that predates the baked bytes.
    struct StoredWithoutData
    {
        dynamic_array<PPtr<Renderer>, 4ul> objects{kMemTempAlloc};
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(objects, "m_PVSObjectsArray");
        }
    };
}

SUITE(OcclusionDataTests)
{
    TEST_FIXTURE(OcclusionDataFixture, EmptyBakedData_LoadsNoTome_Silently_AndStaysOutOfBuilds)
    {
        SceneSettings* written = NewSettings();
        const dynamic_array<uint8_t> bytes = Stored(*written);
        // Three empty arrays.
        CHECK_EQUAL(12u, bytes.size());

        SceneSettings* settings = NewSettings();
        ReadObjectFromVector(settings, bytes, kNoTransferInstructionFlags);
        CHECK(settings->GetUmbraTome() == nullptr);
        CHECK(!settings->ShouldWriteForBuild());
        Scene().rebuilds = 0;
        settings->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(1, Scene().rebuilds);
    }

    TEST_FIXTURE(OcclusionDataFixture, WrittenSettings_ReadBackTheSameTomeBytesAndBothArrays)
    {
        const std::vector<uint8_t> tomeBytes = TomeBytes(2, {2});
        SceneSettings::RendererArray objects(kMemTempAlloc);
        objects.push_back(PPtr<Renderer>(2001));
        objects.push_back(PPtr<Renderer>(2003));
        SceneSettings::PortalArray portals(kMemTempAlloc);
        portals.push_back(PPtr<OcclusionPortal>(2005));
        SceneSettings* written = NewSettings();
        CHECK(written->SetUmbraTome(objects, portals, tomeBytes.data(), int(tomeBytes.size())) != nullptr);
        CHECK(written->ShouldWriteForBuild());

        const dynamic_array<uint8_t> bytes = Stored(*written);
        // Count and bytes (a multiple of 4), then two renderers and a portal
        // as file and path IDs.
        CHECK_EQUAL(4 + tomeBytes.size() + 4 + 2 * 12 + 4 + 12, bytes.size());
        CHECK_EQUAL(int32_t(tomeBytes.size()), WordAt(bytes, 0));
        CHECK_EQUAL(2, WordAt(bytes, 4 + tomeBytes.size()));
        CHECK_EQUAL(2003, WordAt(bytes, 4 + tomeBytes.size() + 4 + 12));

        SceneSettings* settings = NewSettings();
        ReadObjectFromVector(settings, bytes, kNoTransferInstructionFlags);
        const Umbra::Tome* tome = settings->GetUmbraTome();
        CHECK(tome != nullptr && tome != written->GetUmbraTome());
        if (tome == nullptr)
            return;
        CHECK_EQUAL(tomeBytes.size(), module.GetTomeSize(tome));
        CHECK(std::memcmp(tome, tomeBytes.data(), tomeBytes.size()) == 0);
        CHECK_EQUAL(2u, settings->GetPVSObjectsArray().size());
        CHECK_EQUAL(2003, settings->GetPVSObjectsArray()[1].GetInstanceID());
        CHECK_EQUAL(1u, settings->GetPVSPortalsArray().size());
        CHECK_EQUAL(2005, settings->GetPVSPortalsArray()[0].GetInstanceID());
        CHECK(settings->ShouldWriteForBuild());

        // Reading again replaces the tome; a stored form without baked bytes
        // keeps it.
        ReadObjectFromVector(settings, bytes, kNoTransferInstructionFlags);
        CHECK(settings->GetUmbraTome() != nullptr);
        StoredWithoutData older;
        ReadStoredFormSafely(older, "SceneSettings", *settings);
        CHECK(settings->GetUmbraTome() != nullptr);
        CHECK_EQUAL(0u, settings->GetPVSObjectsArray().size());
    }

    TEST_FIXTURE(OcclusionDataFixture, ForeignBakedData_WarnsAndLeavesTheSceneWithoutATome)
    {
        SceneSettings* settings = NewSettings();
        const std::vector<uint8_t> good = TomeBytes(1, {});
        Scene().rebuilds = 0;
        settings->SetUmbraTome(settings->GetPVSObjectsArray(), settings->GetPVSPortalsArray(), good.data(), int(good.size()));
        const uint8_t foreign[16] = {9, 9, 9, 9};
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "The scene's baked occlusion culling data (16 bytes) is in a format "
                                        "this player cannot read; it is not used");
        CHECK(settings->SetUmbraTome(settings->GetPVSObjectsArray(), settings->GetPVSPortalsArray(), foreign,
                                     int(sizeof(foreign))) == nullptr);
        CHECK(settings->GetUmbraTome() == nullptr);
        CHECK(!settings->ShouldWriteForBuild());
        CHECK_EQUAL(2, Scene().rebuilds);
    }

    TEST_FIXTURE(OcclusionDataFixture, SetupPortals_GivesKnownPortalsTheirGates_OthersStayClosed)
    {
        const std::vector<uint8_t> tomeBytes = TomeBytes(2, {3, 2, 9, 1, 4});
        OcclusionPortal* closed = NewComponent<OcclusionPortal>(true);
        OcclusionPortal* open = NewComponent<OcclusionPortal>(true);
        closed->SetIsOpen(false);
        SceneSettings::RendererArray objects(kMemTempAlloc);
        objects.resize_initialized(2);
        SceneSettings::PortalArray portals(kMemTempAlloc);
        portals.push_back(PPtr<OcclusionPortal>(closed));
        portals.push_back(PPtr<OcclusionPortal>(open));
        // A portal that no longer exists.
        portals.push_back(PPtr<OcclusionPortal>(987654));
        SceneSettings* settings = NewSettings();
        settings->SetUmbraTome(objects, portals, tomeBytes.data(), int(tomeBytes.size()));

        CHECK(module.SetupPortals() == nullptr);
        SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);
        void* states = module.SetupPortals();
        CHECK(states != nullptr);
        if (states == nullptr)
            return;
        uint32_t bits = 0;
        std::memcpy(&bits, states, 4);
        // Gate 0 names `open`, gate 1 `closed`; gates 2 to 4 name nothing.
        CHECK_EQUAL(0x1u, bits);
        CHECK_EQUAL(1, closed->GetPortalIndex());
        CHECK_EQUAL(0, open->GetPortalIndex());
        NORVO_FREE(kMemCulling, states);

        SceneSettings* withoutPortals = NewSettings();
        withoutPortals->SetUmbraTome(objects, SceneSettings::PortalArray(kMemTempAlloc), tomeBytes.data(),
                                     int(tomeBytes.size()));
        SetManagerPtrInContext(ManagerContext::kSceneSettings, withoutPortals);
        CHECK(module.SetupPortals() == nullptr);
    }

    TEST_FIXTURE(OcclusionDataFixture, ClosingAPortal_ClosesItsGateOnlyWhileItsGameObjectIsActive)
    {
        const std::vector<uint8_t> tomeBytes = TomeBytes(0, {0, 1});
        Scene().tome = module.LoadUmbraTome(tomeBytes.data(), tomeBytes.size());
        struct Case
        {
            bool active;
            bool hasGate;
            uint32_t gatesAfter;
            int gateCalls;
        };
        const Case cases[] = {
            {true, true, 0x1u, 1},
            {false, true, 0x3u, 1},
            {true, false, 0x3u, 0},
        };
        for (const Case& c : cases)
        {
            Scene().gates = 0x3u;
            Scene().gateCalls = 0;
            OcclusionPortal* portal = NewComponent<OcclusionPortal>(c.active);
            if (c.hasGate)
                portal->SetPortalIndex(1);
            portal->SetIsOpen(false);
            CHECK(!portal->GetIsOpen());
            CHECK_EQUAL(c.gatesAfter, Scene().gates);
            CHECK_EQUAL(c.gateCalls, Scene().gateCalls);
        }

        // Deactivation opens the gate whatever the portal holds.
        OcclusionPortal* portal = NewComponent<OcclusionPortal>(true);
        portal->SetPortalIndex(0);
        portal->SetIsOpen(false);
        CHECK_EQUAL(0u, Scene().gates & 0x1u);
        portal->GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(0x1u, Scene().gates & 0x1u);
    }

    TEST_FIXTURE(OcclusionDataFixture, Area_ExtentsAreNeverNegative_CentreFollowsTheTransform)
    {
        struct Case
        {
            Vector3f size;
            Vector3f scale;
            Vector3f extents;
        };
        const Case cases[] = {
            {Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(0.5F, 0.5F, 0.5F)},
            {Vector3f(2, -4, 6), Vector3f(1, 1, 1), Vector3f(1, 2, 3)},
            {Vector3f(2, 2, 2), Vector3f(-1, 2, -3), Vector3f(1, 2, 3)},
            {Vector3f(-2, 2, -2), Vector3f(-1, -1, 1), Vector3f(1, 1, 1)},
        };
        for (const Case& c : cases)
        {
            OcclusionArea* area = NewComponent<OcclusionArea>(true);
            area->Reset();
            CHECK(area->GetIsViewVolume());
            area->SetSize(c.size);
            Transform* transform = static_cast<Transform*>(area->GetGameObjectPtr()->QueryComponentTransform());
            transform->SetLocalScale(c.scale);
            const Vector3f extents = area->GetGlobalExtents();
            CHECK_CLOSE(c.extents.x, extents.x, 1e-5F);
            CHECK_CLOSE(c.extents.y, extents.y, 1e-5F);
            CHECK_CLOSE(c.extents.z, extents.z, 1e-5F);
        }

        OcclusionArea* area = NewComponent<OcclusionArea>(true);
        area->Reset();
        CHECK(area->GetCenter() == Vector3f(0, 0, 0));
        CHECK(area->GetSize() == Vector3f(1, 1, 1));
        Transform* transform = static_cast<Transform*>(area->GetGameObjectPtr()->QueryComponentTransform());
        transform->SetPosition(Vector3f(1, 0, 0));
        transform->SetLocalScale(Vector3f(2, 2, 2));
        area->SetCenter(Vector3f(0, 1, 0));
        const Vector3f centre = area->GetGlobalCenter();
        CHECK_CLOSE(1.0F, centre.x, 1e-5F);
        CHECK_CLOSE(2.0F, centre.y, 1e-5F);
    }

    TEST_FIXTURE(OcclusionDataFixture, PortalAndArea_StoredForms_AreTheirFieldsInOrder)
    {
        OcclusionPortal* portal = NewComponent<OcclusionPortal>(true);
        portal->SetIsOpen(false);
        const dynamic_array<uint8_t> portalBytes = Stored(*portal);
        // Owner link (12), "m_Open" padded to 4, centre, size.
        CHECK_EQUAL(12u + 4 + 12 + 12, portalBytes.size());
        CHECK_EQUAL(0, WordAt(portalBytes, 12));
        float sizeX = 0;
        std::memcpy(&sizeX, portalBytes.data() + 28, 4);
        CHECK_EQUAL(1.0F, sizeX);

        OcclusionArea* area = NewComponent<OcclusionArea>(true);
        area->Reset();
        area->SetSize(Vector3f(4, 5, 6));
        const dynamic_array<uint8_t> areaBytes = Stored(*area);
        CHECK_EQUAL(12u + 12 + 12 + 4, areaBytes.size());
        float sizeZ = 0;
        std::memcpy(&sizeZ, areaBytes.data() + 20, 4);
        CHECK_EQUAL(6.0F, sizeZ);
        CHECK_EQUAL(1, WordAt(areaBytes, 36));
    }
}
