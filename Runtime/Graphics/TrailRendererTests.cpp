/*
 * Drives trails frame by frame with a private clock and checks the ring, the bounds,
 * self-destruction, drawing and the stored form. TrailFixture swaps in its own time manager and a
 * recording device, and restores the shared state when a test ends. Most behaviour tests go
 * through Frame, which sets the clock, moves the object and updates the trail in that order. The
 * stored-form tests use mirror structs that write the expected fields independently of
 * TrailRenderer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RendererStoredForm.h"
#include "Runtime/Graphics/RendererTestScene.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The twenty channel bytes all differ, so a swapped key or channel shows up in the comparison.
    // The type name and key names must equal those of GradientDeprecated.
    struct StoredTrailColors
    {
        StoredColorBytes keys[5] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}, {{13, 14, 15, 16}}, {{17, 18, 19, 20}}};

        static const char* GetTypeString() { return "Gradient"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            const char* const names[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
            for (int i = 0; i < 5; ++i)
                transfer.Transfer(keys[i], names[i]);
        }
    };

    // Mirrors the trail's fields in their stored order. The floats are exact in binary, so they
    // can be compared for equality, and the lifetime and distance differ from what Reset sets, so
    // a field that was not read is noticed.
    struct StoredTrailRenderer : StoredRenderer
    {
        float time = 2.5F;
        float startWidth = 0.5F;
        float endWidth = 0.125F;
        StoredTrailColors colors;
        float minVertexDistance = 0.75F;
        bool autodestruct = true;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The base fields come first, as in TrailRenderer::Transfer.
            StoredRenderer::Transfer(transfer);
            transfer.Transfer(time, "m_Time");
            transfer.Transfer(startWidth, "m_StartWidth");
            transfer.Transfer(endWidth, "m_EndWidth");
            transfer.Transfer(colors, "m_Colors");
            transfer.Transfer(minVertexDistance, "m_MinVertexDistance");
            transfer.Transfer(autodestruct, "m_Autodestruct");
        }
    };

    typedef dynamic_array<std::uint8_t> Bytes;

    // A trail on its own game object with a game clock of the test's own.
    struct TrailFixture : TestFixtureBase
    {
        // The shared time manager and the caps are saved before the body changes them; the
        // destructor puts both back.
        TrailFixture() : savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager)), savedCaps(GetGraphicsCaps())
        {
            // With swizzling off, colour bytes in recorded vertices can be compared directly with
            // ColorRGBA32 values.
            GetGraphicsCaps().swizzleVertexColors = false;
            time = NewTestObject<TimeManager>(true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            time->SetTime(0.0);
            gameObject = &CreateGameObject("Trail", "Transform", "TrailRenderer", nullptr);
            trail = static_cast<TrailRenderer*>(gameObject->QueryComponentImplementation(TrailRenderer::kClassID));
            // Position and colour are the two vertex channels bound for drawing.
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelColor, kVertexCompColor);
        }
        ~TrailFixture() override
        {
            // The draw test makes its own camera current, so the render manager must let go of it
            // here.
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->SetCurrentCamera(nullptr);
            // Extra trails are kept as instance IDs and looked up only now, so no raw pointer is
            // held in between.
            for (int id : objects)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
            DestroyObjectHighLevel(gameObject, true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
            // Members are destroyed after this body, so the recording device is still in place
            // while the vertex formats are released.
            GetMeshVertexFormatManager().ReleaseAll();
            GetGraphicsCaps() = savedCaps;
        }

        // One frame: the object moves to position at game time now.
        void Frame(TrailRenderer& target, const Vector3f& position, double now)
        {
            // The clock goes first because UpdateRenderer reads it both to expire old points and
            // to stamp a new one.
            time->SetTime(now);
            // Moving the transform is what sets the trail's moved flag; without it the update
            // would record nothing.
            target.GetGameObjectPtr()->GetTransformPtr()->SetPosition(position);
            target.UpdateRenderer();
        }

        // Creates a further trail on an object of its own, which the fixture's destructor
        // destroys.
        TrailRenderer& NewTrail()
        {
            Norvo::GameObject& other = CreateGameObject("Other", "Transform", "TrailRenderer", nullptr);
            objects.push_back(other.GetInstanceID());
            return *static_cast<TrailRenderer*>(other.QueryComponentImplementation(TrailRenderer::kClassID));
        }

        Object* savedTime;
        GraphicsCaps savedCaps;
        TimeManager* time;
        Norvo::GameObject* gameObject;
        TrailRenderer* trail;
        std::vector<int> objects;
        RecordingRendererScene scene;
        SpriteDrawDevice device;
        // Declared after device, whose address it takes, and therefore destroyed before it.
        ScopedGfxDeviceForTests scope{&device, &device};
        ChannelAssigns channels;
    };
}

SUITE(TrailRendererTests)
{
    TEST_FIXTURE(TrailFixture, MovingLessThanTheMinimumDistance_AddsAPointEverySecondFrame)
    {
        trail->SetTime(1.0F);
        trail->SetMinVertexDistance(0.1F);
        // Each frame moves 0.06. Frame 1 is 0.06 from the last point and is skipped; frame 2 is
        // 0.12 away and is recorded, and so on in pairs. The last frame is at about 0.117 seconds,
        // so nothing ages out.
        const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4};
        for (int frame = 0; frame < 8; ++frame)
        {
            Frame(*trail, Vector3f(0.06F * float(frame), 0, 0), frame / 60.0);
            CHECK_EQUAL(expected[frame], trail->GetPointCount());
        }
        // Back on the update list every frame.
        CHECK(trail->IsOnUpdateList());
    }

    TEST_FIXTURE(TrailFixture, PointsKeepTheirOrder_WhenTheRingGrowsAfterWrapping)
    {
        trail->SetTime(1.0F);
        // The first three points grow the ring to three slots. At 1.05 the point from 0.0 has
        // expired and its slot is reused; at 1.06 the one from 0.1 still lives, so the full,
        // wrapped ring has to grow.
        const double times[] = {0.0, 0.1, 0.2, 1.05, 1.06};
        for (int i = 0; i < 5; ++i)
            Frame(*trail, Vector3f(float(i), 0, 0), times[i]);
        // The first point aged out, the fourth went into its slot, the fifth grew the ring.
        REQUIRE CHECK_EQUAL(4, trail->GetPointCount());
        // Five points were recorded but four slots suffice, because one was reused.
        CHECK_EQUAL(4u, trail->GetRingCapacity());
        // The points sit at x = 1 to 4, oldest first, which fails if growing does not put the
        // wrapped slots in order.
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(float(i + 1), trail->GetPointFromOldest(i).position.x);

        // Everything ages out; the next point follows the last newest one.
        time->SetTime(10.0);
        // The object has not moved since the last frame, so this update only removes points.
        trail->UpdateRenderer();
        CHECK_EQUAL(0, trail->GetPointCount());
        // The ring is empty, so the point is taken without a distance check, and the four slots
        // are kept for it.
        Frame(*trail, Vector3f(9, 0, 0), 10.0);
        CHECK_EQUAL(1, trail->GetPointCount());
        CHECK_EQUAL(4u, trail->GetRingCapacity());
        CHECK_EQUAL(9.0F, trail->GetPointFromOldest(0).position.x);
    }

    TEST_FIXTURE(TrailFixture, LifetimeZero_NeverHoldsTwoPoints_AndIsNeverScheduled)
    {
        trail->SetTime(0.0F);
        Camera* camera = NewTestObject<Camera>(true);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
        for (int frame = 0; frame < 6; ++frame)
        {
            // Each frame is later than the one before, so the previous point expires before the
            // new one is added.
            Frame(*trail, Vector3f(float(frame), 0, -5), frame / 30.0);
            CHECK(trail->GetPointCount() <= 1);
            BaseRenderer* renderers[1] = {trail};
            TrailRenderer::RendererCullingOutputReady(renderers, 1, camera);
        }
        // A strip needs two points, so no geometry job may have been scheduled in any of the six
        // frames.
        CHECK_EQUAL(0u, device.jobGroups.size());
        // While the clock stands still no point ages.
        Frame(*trail, Vector3f(10, 0, -5), 5 / 30.0);
        // The clock still reads 5/30, the time of the last point. Age zero is not greater than
        // lifetime zero, so that point stays beside the new one.
        CHECK_EQUAL(2, trail->GetPointCount());
    }

    TEST_FIXTURE(TrailFixture, Autodestruct_OnlyAfterTheTrailWasShown_AndOnlyWhileTheWorldPlays)
    {
        Object* savedCalls = GetManagerPtrFromContext(ManagerContext::kDelayedCallManager);
        // A delayed call manager of the test's own lets it look for the queued destruction without
        // carrying it out.
        DelayedCallManager* calls = NewTestObject<DelayedCallManager>(true);
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
        auto destroyQueued = [&] { return calls->HasDelayedCall(PPtr<Object>(gameObject), &DelayedDestroyCallback, nullptr, nullptr); };
        trail->SetTime(1.0F);
        trail->SetAutodestruct(true);

        // Never two points: never shown, never destroyed.
        Frame(*trail, Vector3f(0, 0, 0.01F), 0.0);
        // A move of 0.01 is below the minimum distance, so the count stays at one and the trail
        // does not yet count as shown.
        Frame(*trail, Vector3f(0, 0, 0.02F), 0.5);
        CHECK_EQUAL(1, trail->GetPointCount());
        CHECK(!destroyQueued());

        // Shown, then cleared: the next update finds at most one point.
        Frame(*trail, Vector3f(0, 0, 1), 0.6);
        // The first point is 0.6 seconds old with a lifetime of 1, so two points exist and the
        // trail is now marked as shown.
        CHECK_EQUAL(2, trail->GetPointCount());
        // Clear empties the ring but leaves the shown mark, which is what the next updates depend
        // on.
        trail->Clear();
        SetIsWorldPlaying(false);
        // The trail is empty and was shown, so the stopped world is all that holds the destruction
        // back.
        trail->UpdateRenderer();
        CHECK(!destroyQueued());
        SetIsWorldPlaying(true);
        trail->UpdateRenderer();
        CHECK(destroyQueued());

        // The queued call refers to gameObject, which the fixture destroys itself, so it is
        // cancelled before the shared manager returns.
        calls->CancelAllCallDelayed(PPtr<Object>(gameObject));
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedCalls);
    }

    TEST_FIXTURE(TrailFixture, Drawn_NewestFirstWithKeyZero_ABatchSkipsASinglePointTrail)
    {
        TrailRenderer& single = NewTrail();
        TrailRenderer& second = NewTrail();
        for (TrailRenderer* t : {trail, &single, &second})
        {
            // A lifetime of 100 seconds keeps every point alive, so the counts depend on the moves
            // alone.
            t->SetTime(100.0F);
            t->SetColor(0, ColorRGBA32(1, 2, 3, 4));
        }
        for (int i = 0; i < 3; ++i)
        {
            // Both trails get three points, one running along x and the other along y.
            Frame(*trail, Vector3f(float(i), 0, -5), 0.1 * i);
            Frame(second, Vector3f(0, float(i), -5), 0.1 * i);
        }
        // One frame gives this trail a single point, too few for a strip.
        Frame(single, Vector3f(0, 0, -5), 0.3);

        Camera* camera = NewTestObject<Camera>(true);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
        std::vector<BaseRenderer*> renderers = {trail, &single, &second};
        TrailRenderer::RendererCullingOutputReady(renderers.data(), 3, camera);
        REQUIRE CHECK_EQUAL(1u, device.jobGroups.size());
        // Two jobs for three renderers: the single-point trail is left out when the jobs are
        // scheduled.
        CHECK_EQUAL(2u, device.jobGroups[0].size());

        REQUIRE CHECK(GetRenderManagerPtr() != nullptr);
        GetRenderManager().SetCurrentCamera(camera);
        // All three trails are passed as instances, so the batch itself has to skip the short one.
        std::vector<BatchInstanceData> instances(3);
        for (size_t i = 0; i < 3; ++i)
            instances[i].renderer = renderers[i];
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.instanceCount = 3;
        trail->RenderMultiple(data, channels);
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        const std::vector<uint8_t>& bytes = device.draws[0].rangeVertexBytes;
        // Three points with two vertices each make six. The size is required before the copy below
        // reads the first vertex.
        REQUIRE CHECK_EQUAL(6u * sizeof(LineVertex), bytes.size());
        LineVertex first;
        memcpy(&first, bytes.data(), sizeof(first));
        // The trail runs along x and widens across that direction, so its first vertex keeps the x
        // = 2 of the newest point. Its colour is key 0, the start of the gradient.
        CHECK_EQUAL(2.0F, first.position.x);
        CHECK_EQUAL(ColorRGBA32(1, 2, 3, 4).GetPacked(), first.color.GetPacked());
    }

    TEST_FIXTURE(TrailFixture, Bounds_GrowAroundEveryPoint_KeepTheOrigin_AndNeverShrink)
    {
        trail->SetTime(0.5F);
        // The start width of 2 gives a half width of 1, which pads the box on every axis around
        // each point.
        trail->SetStartWidth(2.0F);
        Frame(*trail, Vector3f(50, 0, 0), 0.0);
        Frame(*trail, Vector3f(60, 0, 0), 0.1);
        time->SetTime(5.0);
        // At 5.0 both points are past their half second, yet the box they left behind must remain.
        trail->UpdateRenderer();
        CHECK_EQUAL(0, trail->GetPointCount());
        AABB world;
        trail->GetWorldAABB(world);
        // The box starts as a point at the origin, so its minimum x stays 0 although the trail
        // begins at 50. The maximum is 60 + 1, and the minimum y is 0 - 1.
        CHECK_EQUAL(0.0F, world.GetMin().x);
        CHECK_EQUAL(61.0F, world.GetMax().x);
        CHECK_EQUAL(-1.0F, world.GetMin().y);
        trail->Clear();
        // Clearing the points does not reset the box either.
        CHECK_EQUAL(61.0F, trail->GetBoundsBox().GetMax().x);
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_EndsWithTheTrailFields)
    {
        TrailRenderer* trail = NewTestObject<TrailRenderer>(true);
        // Only the end of the field list is compared, so the test does not depend on the base
        // fields before m_SortingOrder.
        const std::string fields = RendererTypeTreeFields(*trail);
        const std::string tail = "m_SortingOrder:SInt16:1 m_Time:float:0 m_StartWidth:float:0 m_EndWidth:float:0 "
                                 "m_Colors:Gradient:0 m_MinVertexDistance:float:0 m_Autodestruct:bool:0 ";
        // Required first because the sizes are unsigned: a shorter list would make the start
        // position below wrap around.
        REQUIRE CHECK(fields.size() > tail.size());
        CHECK_EQUAL(tail, fields.substr(fields.size() - tail.size()));
    }

    TEST_FIXTURE(TestFixtureBase, EveryReaderTakesTheStoredForm_AndWritesItBack)
    {
        typedef void Reader(StoredTrailRenderer&, TrailRenderer&);
        // Lambdas without captures convert to plain function pointers. The two streamed readers
        // also check that the bytes consumed equal the bytes written, so none may be left over.
        Reader* const readers[] = {
            [](StoredTrailRenderer& s, TrailRenderer& r) { CHECK_EQUAL(WriteStoredForm<false>(s).size(), ReadStoredFormStreamed<false>(s, r)); },
            [](StoredTrailRenderer& s, TrailRenderer& r) { CHECK_EQUAL(WriteStoredForm<true>(s).size(), ReadStoredFormStreamed<true>(s, r)); },
            [](StoredTrailRenderer& s, TrailRenderer& r) { ReadStoredFormSafely(s, "TrailRenderer", r); },
        };
        StoredTrailRenderer stored;
        const Bytes expected = WriteStoredForm<false>(stored);
        for (Reader* read : readers)
        {
            // A new trail for each reader, so values from an earlier read cannot hide a field that
            // was missed.
            TrailRenderer* trail = NewTestObject<TrailRenderer>(true);
            read(stored, *trail);
            CHECK_EQUAL(2.5F, trail->GetTime());
            CHECK_EQUAL(0.125F, trail->GetEndWidth());
            CHECK_EQUAL(0.75F, trail->GetMinVertexDistance());
            CHECK(trail->GetAutodestruct());
            CHECK_EQUAL(1, int(trail->GetColors().m_Color[0].r));
            CHECK_EQUAL(20, int(trail->GetColors().m_Color[4].a));
            CHECK_EQUAL(11, int(trail->GetColors().m_Color[2].b));
            // Written back in the <false> form whichever reader was used, so one expected byte
            // array serves all three.
            const Bytes written = WriteStoredForm<false>(*trail);
            // Equal sizes are required before the arrays are compared, which keeps the comparison
            // from running past the shorter one.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }
}
