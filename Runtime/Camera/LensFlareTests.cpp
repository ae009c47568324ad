/*
 * Exercises the flare components against the real flare manager. The fixture builds active game
 * objects, and the tests compare what a component holds with what its manager slot holds after
 * setters, moves, disabling and loading. Two tests work on the raw stored bytes, and so depend on
 * the order in which the component transfers its fields. The last one covers camera registration
 * through the flare layer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    struct LensFlareFixture : TestFixtureBase
    {
        ~LensFlareFixture() override
        {
            // Objects are remembered by instance ID, so one that a test has already destroyed
            // resolves to null and is skipped.
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        // An active game object on the layer with a transform and the components.
        Norvo::GameObject& NewObject(std::vector<int> classIDs, int layer = 0)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            for (int classID : classIDs)
                AddComponent(*gameObject, classID, nullptr, &error);
            // Set before the activation below, so that the state pushed when a component joins the
            // manager already carries the layer.
            gameObject->SetLayer(layer);
            if (!gameObject->IsActive())
                gameObject->Activate();
            return *gameObject;
        }

        LensFlare& NewLensFlare(int layer = 0)
        {
            return *static_cast<LensFlare*>(
                NewObject({LensFlare::kClassID}, layer).QueryComponentImplementation(LensFlare::kClassID));
        }

        // Needs a held slot, since a handle of -1 would index outside the list. The handle is read
        // on each call, so the result follows a component that got a different slot after being
        // enabled again.
        static const FlareManager::FlareEntry& Slot(const LensFlare& lensFlare)
        {
            return GetFlareManager().GetFlares()[lensFlare.GetHandle()];
        }

        std::vector<int> gameObjects;
    };
}

SUITE(LensFlareTests)
{
    TEST_FIXTURE(LensFlareFixture, NewAndReset_GiveTheDefaults_AndResetKeepsTheAsset)
    {
        // This component is created without a game object and holds no slot, so the setters and
        // Reset work on its fields alone.
        LensFlare* lensFlare = NewTestObject<LensFlare>(true);
        CHECK_EQUAL(-1, lensFlare->GetHandle());
        CHECK_EQUAL(3.0F, lensFlare->GetFadeSpeed());
        Flare* flare = NewTestObject<Flare>(true);
        lensFlare->SetFlare(flare);
        lensFlare->Reset();
        CHECK(lensFlare->GetFlare() == flare);
        CHECK(lensFlare->GetColor() == ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F));
        CHECK_EQUAL(1.0F, lensFlare->GetBrightness());
        CHECK_EQUAL(3.0F, lensFlare->GetFadeSpeed());
        CHECK_EQUAL(6u, lensFlare->GetIgnoreLayers());
        CHECK(!lensFlare->GetDirectional());
    }

    TEST_FIXTURE(LensFlareFixture, EnabledComponent_HoldsASlotWithItsState_AndPushesEveryChange)
    {
        LensFlare& lensFlare = NewLensFlare(31);
        // The later checks index the manager's list with this handle, so the test has to stop here
        // if there is none.
        REQUIRE CHECK(lensFlare.GetHandle() >= 0);
        // Kept apart because disabling resets the component's own handle to -1, while the released
        // slot still has to be looked at.
        const int handle = lensFlare.GetHandle();
        CHECK(Slot(lensFlare).used);
        // Layer 31 as a bit: 1 shifted left by 31.
        CHECK_EQUAL(0x80000000u, Slot(lensFlare).layers);
        CHECK_EQUAL(6u, Slot(lensFlare).ignoreLayers);

        Flare* flare = NewTestObject<Flare>(true);
        lensFlare.SetFlare(flare);
        lensFlare.SetBrightness(0.5F);
        lensFlare.SetFadeSpeed(7.0F);
        // The slot names its asset by instance ID, not by pointer.
        CHECK_EQUAL(flare->GetInstanceID(), Slot(lensFlare).flare);
        CHECK_EQUAL(0.5F, Slot(lensFlare).brightness);
        CHECK_EQUAL(7.0F, Slot(lensFlare).fadeSpeed);

        // The component is not called directly here: the move has to reach the slot through the
        // transform-changed message.
        lensFlare.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(1.0F, 2.0F, 3.0F));
        CHECK(Slot(lensFlare).position == Vector3f(1.0F, 2.0F, 3.0F));

        // Disabled, a change stays with the component; enabling sends it.
        lensFlare.SetEnabled(false);
        CHECK_EQUAL(-1, lensFlare.GetHandle());
        CHECK(!GetFlareManager().GetFlares()[handle].used);
        lensFlare.SetColor(ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F));
        // The released slot must not receive a colour that was set while the component was
        // disabled.
        CHECK(!(GetFlareManager().GetFlares()[handle].color == ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F)));
        lensFlare.SetEnabled(true);
        REQUIRE CHECK(lensFlare.GetHandle() >= 0);
        CHECK(Slot(lensFlare).color == ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F));
        CHECK_EQUAL(7.0F, Slot(lensFlare).fadeSpeed);
    }

    TEST_FIXTURE(LensFlareFixture, DirectionalComponent_ReportsItsForwardAxis_OnceAwakened)
    {
        LensFlare& lensFlare = NewLensFlare();
        // A quarter turn about y, with sine and cosine of 45 degrees as y and w; it takes the
        // forward axis from +z to +x.
        lensFlare.GetGameObjectPtr()->GetTransformPtr()->SetLocalRotation(Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F));
        // The directional flag has no setter: it comes with the stored form.
        dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(lensFlare);
        REQUIRE CHECK(!bytes.empty());
        // The directional flag is transferred last and takes one byte, so changing the final byte
        // turns it on and leaves the other fields as they were.
        bytes.back() = 1;
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, lensFlare.GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        lensFlare.VirtualRedirectTransfer(reader);
        // The reader must have consumed the whole buffer; otherwise the changed byte might not be
        // the one read as the flag.
        CHECK_EQUAL(bytes.size(), cache.End());
        REQUIRE CHECK(lensFlare.GetDirectional());
        // Reading alone changes the component but not its slot.
        CHECK(!Slot(lensFlare).directional);

        // This mode lacks the loaded-from-file bit, so the awake pushes the state to the held
        // slot.
        lensFlare.AwakeFromLoad(kAwakeDefault);
        const Vector3f position = Slot(lensFlare).position;
        CHECK(Slot(lensFlare).directional);
        CHECK_CLOSE(1.0F, position.x, 1e-5F);
        CHECK_CLOSE(0.0F, position.z, 1e-5F);
    }

    TEST_FIXTURE(LensFlareFixture, StoredForm_EndsWithTheMaskAndTheDirectionalByte)
    {
        LensFlare& lensFlare = NewLensFlare();
        lensFlare.SetColor(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(lensFlare);
        REQUIRE CHECK(bytes.size() > 30u);
        uint32_t mask;
        float color[4], brightness, fadeSpeed;
        // Offsets are counted back from the end, which leaves the base class data in front out of
        // the sums. In a 60-byte form the flag is at 59, the mask at 55, the fade speed at 51, the
        // brightness at 47 and the colour at 31 to 46.
        const size_t maskAt = bytes.size() - 5;
        std::memcpy(&mask, bytes.data() + maskAt, 4);
        std::memcpy(&fadeSpeed, bytes.data() + maskAt - 4, 4);
        std::memcpy(&brightness, bytes.data() + maskAt - 8, 4);
        std::memcpy(color, bytes.data() + maskAt - 24, 16);
        CHECK_EQUAL(6u, mask);
        CHECK_EQUAL(3.0F, fadeSpeed);
        CHECK_EQUAL(1.0F, brightness);
        CHECK_EQUAL(0.75F, color[2]);
        CHECK_EQUAL(0, int(bytes.back()));
    }

    TEST_FIXTURE(LensFlareFixture, FlareLayer_RegistersItsCameraWhileEnabled_WithFadesAtZero)
    {
        // One slot taken up front makes sure there is at least one fade for the loop below to
        // check.
        GetFlareManager().AddFlare();
        // The camera comes before the layer in the list because the layer looks for it on the same
        // object when it joins the manager.
        Norvo::GameObject& viewer = NewObject({Camera::kClassID, FlareLayer::kClassID});
        const Camera& camera = *static_cast<Camera*>(viewer.QueryComponentImplementation(Camera::kClassID));
        FlareLayer& layer = *static_cast<FlareLayer*>(viewer.QueryComponentImplementation(FlareLayer::kClassID));
        const dynamic_array<float>* fades = GetFlareManager().GetCameraFades(camera);
        REQUIRE CHECK(fades != nullptr);
        CHECK_EQUAL(GetFlareManager().GetFlares().size(), fades->size());
        for (float fade : *fades)
            CHECK_EQUAL(0.0F, fade);
        layer.SetEnabled(false);
        CHECK(GetFlareManager().GetCameraFades(camera) == nullptr);
    }
}
