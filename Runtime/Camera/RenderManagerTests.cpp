/*
 * Drives the render manager with real cameras and checks which ones each pass culls and renders,
 * in what order, and what the camera lists hold afterwards. The fixture supplies the manager, a
 * recording graphics device and a world that logs each cull and render; its onCull and onRender
 * hooks let a test add, disable or destroy cameras while a pass is walking its list. Destruction
 * from script goes through a handler of the pre-cull message instead. The OnRenderObject tests
 * hook the script call, so plain structs can stand in the manager's callback list.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

using namespace cameratest;

namespace RenderManagerTestsDetail
{
    // A camera's "OnPreCull" as a game's script would have it: a handler of
    // the camera class's message, for the object's lifetime.
    class PreCullScript
    {
    public:
        // The registered handler is a plain function without user data, so the body has to sit in
        // a static. Keep one instance alive at a time: a second would replace the first one's
        // body, and the end of either would empty it. The body is set before the handler is
        // registered.
        explicit PreCullScript(std::function<void(Camera&)> body)
        {
            Body() = std::move(body);
            m_Handler.Register(Camera::kClassID, kPreCull, &Receive);
            m_Handler.Build();
        }
        // The bodies capture test locals by reference, so the static must not keep one past the
        // test. This runs before m_Handler is destroyed; a message arriving in between finds an
        // empty body, which Receive checks for.
        ~PreCullScript() { Body() = nullptr; }
        PreCullScript(const PreCullScript&) = delete;
        PreCullScript& operator=(const PreCullScript&) = delete;

    private:
        static std::function<void(Camera&)>& Body()
        {
            static std::function<void(Camera&)> body;
            return body;
        }
        // The pointer arrives untyped, so it is cast back to Object first and only then down to
        // Camera; a direct cast to Camera would be wrong if the two addresses differed.
        static void Receive(void* receiver, int, MessageData&)
        {
            if (Body())
                Body()(*static_cast<Camera*>(static_cast<Object*>(receiver)));
        }

        messagetest::ScopedMessageHandler m_Handler;
    };

    // An intermediate renderer of a camera's list that says when the list
    // lets it go, as a game's drawn mesh is let go after its frame.
    class ReleaseLoggingRenderer : public IntermediateRenderer
    {
    public:
        // The null material does no harm because Render is empty; the object exists only to be
        // held by a list and let go.
        ReleaseLoggingRenderer(std::string name, std::function<void(const std::string&)> onRelease)
            : m_Name(std::move(name)), m_OnRelease(std::move(onRelease))
        {
            Initialize(Matrix4x4f::identity, AABB(Vector3f::zero, Vector3f::one), PPtr<Norvo::Material>(), 0,
                       kShadowCastingOff, false);
        }
        // Members outlive the destructor's body, so both the name and the callback can still be
        // used here.
        ~ReleaseLoggingRenderer() override { m_OnRelease(m_Name); }
        void Render(int, const ChannelAssigns&) override {}
        void OnAssetDeleted() override {}

    private:
        std::string m_Name;
        std::function<void(const std::string&)> m_OnRelease;
    };

    // The name is copied when the renderer is added, so the release can be logged without reading
    // the camera. The list takes over the new renderer and its release is what triggers the
    // callback.
    void AddReleaseLoggingRendererTo(Camera& camera, std::function<void(const std::string&)> onRelease)
    {
        camera.GetIntermediateRenderers().Add(new ReleaseLoggingRenderer(camera.GetName(), std::move(onRelease)));
    }

    // The recorder keeps string arguments with their quotes, so the expected text contains them
    // too. Each matching entry adds one, the comparison counting as 0 or 1.
    size_t ProbeUpdates(const GfxDeviceRecording& device)
    {
        size_t updates = 0;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            updates += std::string(entry.operation) == "BeginProfileEvent" &&
                       entry.arguments == "\"ReflectionProbes.Update\"";
        return updates;
    }
}
using RenderManagerTestsDetail::AddReleaseLoggingRendererTo;
using RenderManagerTestsDetail::PreCullScript;

namespace
{
    // Poses as a behaviour by storing its own address under the MonoBehaviour type. That pointer
    // may only be cast back, as InvokeReceiver does; the hook must therefore be in place whenever
    // the manager walks a list holding such a node.
    struct RenderObjectReceiver
    {
        explicit RenderObjectReceiver(const char* inName) : name(inName), node(reinterpret_cast<MonoBehaviour*>(this)) {}
        std::string name;
        ListNode<MonoBehaviour> node;
        std::function<void()> onCall;
    };

    std::vector<std::string>& ReceivedCalls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // Logs the name before running onCall, so the log shows the order in which the walk reached
    // the receivers, whatever their callbacks then change.
    void InvokeReceiver(MonoBehaviour& behaviour)
    {
        RenderObjectReceiver& receiver = reinterpret_cast<RenderObjectReceiver&>(behaviour);
        ReceivedCalls().push_back(receiver.name);
        if (receiver.onCall)
            receiver.onCall();
    }

    // The call log is a function static and outlives each test, so it is emptied at both ends.
    struct RenderObjectFixture : CameraFixture
    {
        RenderObjectFixture() { ReceivedCalls().clear(); }
        ~RenderObjectFixture() override { ReceivedCalls().clear(); }

        std::string Received() const
        {
            std::string text;
            for (const std::string& call : ReceivedCalls())
                text += (text.empty() ? "" : " ") + call;
            return text;
        }

        // Replaces the script call for the fixture's lifetime, so no receiver is ever handled as a
        // real behaviour.
        ScopedHook<RenderManager::RenderObjectInvoker> receiver{gRenderObjectInvokerHook, &InvokeReceiver};
    };

    // Its methods do nothing: the tests compare addresses and never draw it.
    class NamedRenderable : public Renderable
    {
    public:
        void AddAsRenderNode(RenderNodeQueue&, int) override {}
        void RenderRenderable(const CullResults&, ShaderPassContext&) override {}
    };
}

SUITE(RenderManagerTests)
{
    // NaN compares false with every number, so a bare less-than would give it no fixed place. It
    // is added second here, so its last place in the result can only come from the sorting.
    TEST_FIXTURE(CameraFixture, Cameras_RenderByDepth_EqualDepthsInAddingOrder_NaNLast)
    {
        NewCamera("one", 1.0F);
        NewCamera("nan", std::numeric_limits<float>::quiet_NaN());
        NewCamera("minus", -1.0F);
        NewCamera("zero", 0.0F);
        NewCamera("zero2", 0.0F);
        manager.RenderCameras(0);
        CHECK_EQUAL("minus zero zero2 one nan", CallsOf("cull"));
        CHECK_EQUAL("minus zero zero2 one nan", CallsOf("render"));
    }

    TEST_FIXTURE(CameraFixture, ReAddingAfterADepthChange_GoesAfterTheCamerasOfThatDepth)
    {
        Camera* first = NewCamera("first", 0.0F);
        NewCamera("second", 0.0F);
        NewCamera("third", 2.0F);
        // The depth is unchanged, yet setting it takes the camera out and adds it again, which
        // puts it behind "second".
        first->SetDepth(0.0F);
        CHECK_EQUAL("second first third", Names(manager.GetOnscreenCameras()));
        // Now it joins the cameras of depth 2 and lands behind "third", which was there before it.
        first->SetDepth(2.0F);
        CHECK_EQUAL("second third first", Names(manager.GetOnscreenCameras()));
    }

    TEST_FIXTURE(CameraFixture, TargetTexture_SortsOffscreenOnlyWhileItResolves)
    {
        Camera* live = NewCamera("live");
        Camera* dead = NewCamera("dead");
        NewCamera("screen");
        live->SetTargetTexture(NewRenderTexture(64, 64));
        RenderTexture* doomed = NewTestObject<RenderTexture>(false);
        dead->SetTargetTexture(doomed);
        // Destroying the texture does not move the camera by itself as far as this test relies on;
        // the depth call below is what sorts it anew, now with a target that no longer resolves.
        DestroySingleObject(doomed);
        // Re-adding reads the target again.
        dead->SetDepth(0.0F);
        CHECK_EQUAL("live", Names(manager.GetOffscreenCameras()));
        CHECK_EQUAL("screen dead", Names(manager.GetOnscreenCameras()));

        manager.RenderOffscreenCameras();
        CHECK_EQUAL("live", CallsOf("render"));
        TheWorld().calls.clear();
        manager.RenderCameras(0);
        CHECK_EQUAL("screen dead", CallsOf("render"));
    }

    // Runs the same release twice, once with a texture made at run time and once with one marked
    // as an asset. Only the first loses its camera to the screen list, and only it logs an error.
    TEST_FIXTURE(CameraFixture, ReleasingATargetTexture_SendsOnlyAnAssetsCameraBackToItsTexture)
    {
        struct Case
        {
            bool asset;
            const char* offscreen;
            const char* onscreen;
        };
        const Case cases[] = {
            {false, "", "screen cam"},
            // An asset is created again on its next use: the camera keeps it.
            {true, "cam", "screen"},
        };
        NewCamera("screen");
        for (const Case& c : cases)
        {
            Camera* camera = NewCamera("cam");
            RenderTexture* texture = NewRenderTexture(64, 64);
            texture->SetIsPersistent(c.asset);
            // The surface has to exist before the camera takes the texture, so that the colour
            // buffer compared below is the texture's own.
            CHECK(texture->Create());
            camera->SetTargetTexture(texture);
            CHECK(camera->GetTargetColorBuffer(0) == texture->GetColorSurfaceHandle());
            CHECK_EQUAL("cam", Names(manager.GetOffscreenCameras()));
            if (!c.asset)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Releasing render texture that is set as Camera.targetTexture!");
            texture->Release();
            CHECK_EQUAL(c.offscreen, Names(manager.GetOffscreenCameras()));
            CHECK_EQUAL(c.onscreen, Names(manager.GetOnscreenCameras()));
            // In both cases the camera must not hold on to the released surface: its buffer is
            // either invalid or the back buffer.
            CHECK(!camera->GetTargetColorBuffer(0).IsValid() || camera->GetTargetColorBuffer(0).object->backBuffer);
            // Takes the camera out of the lists, so the second case starts with "screen" alone and
            // its expected names stay exact.
            camera->SetEnabled(false);
        }
    }

    // Add and remove requests for one camera cancel each other, so the later one wins. Both orders
    // are tried on a camera that is already listed, and the queues are read while the pass is
    // still open.
    TEST_FIXTURE(CameraFixture, InsideAPass_AddThenRemoveLeavesOnlyAQueuedRemoval)
    {
        Camera* host = NewCamera("host");
        Camera* other = NewCamera("other", 1.0F);
        TheWorld().onCull = [&](const Camera& camera) {
            if (&camera != host)
                return;
            manager.AddCamera(other);
            manager.RemoveCamera(other);
            CHECK_EQUAL("", Names(manager.GetCamerasToAdd()));
            CHECK_EQUAL("other", Names(manager.GetCamerasToRemove()));
            // The walked list is unchanged until the pass ends.
            CHECK_EQUAL("host other", Names(manager.GetOnscreenCameras()));
            manager.RemoveCamera(other);
            manager.AddCamera(other);
            CHECK_EQUAL("other", Names(manager.GetCamerasToAdd()));
            CHECK_EQUAL("", Names(manager.GetCamerasToRemove()));
            // Ends on a removal so that the queue has a visible effect: after the pass "other" is
            // gone and the queue is empty.
            manager.RemoveCamera(other);
        };
        manager.RenderCameras(0);
        CHECK_EQUAL("host", Names(manager.GetOnscreenCameras()));
        CHECK_EQUAL("", Names(manager.GetCamerasToRemove()));
    }

    // The enabled state is read again between cull and render. "quitter" therefore shows up among
    // the culls but not the renders, and "c" behind it still gets both, because the list itself
    // changes only after the walk.
    TEST_FIXTURE(CameraFixture, DisablingACameraInItsOwnCull_SkipsItsRender_RemovesItAfterThePass)
    {
        NewCamera("a");
        Camera* quitter = NewCamera("quitter", 1.0F);
        NewCamera("c", 2.0F);
        TheWorld().onCull = [&](const Camera& camera) {
            if (&camera == quitter)
                quitter->SetEnabled(false);
        };
        manager.RenderCameras(0);
        CHECK_EQUAL("a quitter c", CallsOf("cull"));
        CHECK_EQUAL("a c", CallsOf("render"));
        CHECK_EQUAL("a c", Names(manager.GetOnscreenCameras()));
    }

    // "late" has the lower depth and would come before "host", but its addition is queued while
    // "host" renders. The first pass draws only "host"; the second draws "late host".
    TEST_FIXTURE(CameraFixture, ACameraEnabledFromARenderCallback_DrawsFromTheNextPass)
    {
        NewCamera("host");
        Camera* late = NewCamera("late", -1.0F);
        late->SetEnabled(false);
        TheWorld().onRender = [&](Camera&) { late->SetEnabled(true); };
        manager.RenderCameras(0);
        CHECK_EQUAL("host", CallsOf("render"));
        TheWorld().onRender = nullptr;
        TheWorld().calls.clear();
        manager.RenderCameras(0);
        CHECK_EQUAL("late host", CallsOf("render"));
    }

    // Destroying the game object takes the camera with it in the middle of its own turn. The pass
    // has to resolve the instance ID again after the cull, as the pointer it used before is dead
    // by then.
    TEST_FIXTURE(CameraFixture, ACameraDestroyedInItsCull_IsNotRendered_AndLeavesTheLists)
    {
        NewCamera("a");
        Camera* doomed = NewCamera("doomed", 1.0F);
        NewCamera("c", 2.0F);
        // Fetched beforehand, so the script needs nothing from the camera but its address.
        Norvo::GameObject* doomedObject = doomed->GetGameObjectPtr();
        PreCullScript script([&](Camera& camera) {
            if (&camera == doomed)
                DestroyObjectHighLevel(doomedObject);
        });
        manager.RenderCameras(0);
        CHECK_EQUAL("a c", CallsOf("render"));
        CHECK_EQUAL("a c", Names(manager.GetOnscreenCameras()));
    }

    // Here the target is released because its camera dies, so no error message is announced as
    // expected, unlike in the test that releases a texture still in use. The second camera has a
    // texture of its own and must render as usual.
    TEST_FIXTURE(CameraFixture, AnOffscreenCameraDestroyedInItsPass_ReleasesItsTargetQuietly)
    {
        Camera* doomed = NewCamera("doomed");
        Camera* sharing = NewCamera("sharing", 1.0F);
        RenderTexture* texture = NewRenderTexture(32, 32);
        CHECK(texture->Create());
        RenderTexture* other = NewRenderTexture(32, 32);
        CHECK(other->Create());
        doomed->SetTargetTexture(texture);
        sharing->SetTargetTexture(other);
        Norvo::GameObject* doomedObject = doomed->GetGameObjectPtr();
        PreCullScript script([&](Camera& camera) {
            if (&camera == doomed)
                DestroyObjectHighLevel(doomedObject);
        });
        manager.RenderOffscreenCameras();
        CHECK(!texture->IsCreated());
        CHECK_EQUAL("sharing", CallsOf("render"));
        CHECK_EQUAL("sharing", Names(manager.GetOffscreenCameras()));
    }

    // With no pass running the removal takes effect at once. The replacement is the first of the
    // on-screen list, here the one of depth -1; when that goes too, nothing is left and the
    // current ID becomes 0.
    TEST_FIXTURE(CameraFixture, RemovingTheCurrentCameraWhileIdle_MakesTheFrontOnscreenCameraCurrent)
    {
        Camera* front = NewCamera("front", -1.0F);
        Camera* back = NewCamera("back", 1.0F);
        manager.SetCurrentCamera(back);
        back->SetEnabled(false);
        CHECK_EQUAL(front->GetInstanceID(), manager.GetCurrentCameraID());
        front->SetEnabled(false);
        CHECK_EQUAL(0, manager.GetCurrentCameraID());
    }

    TEST_FIXTURE(CameraFixture, DrawMeshView_IsTheCurrentCamerasWorldToCamera_NoneWithoutACurrentCamera)
    {
        const DrawUtil::CurrentCameraViewFunc currentView = DrawUtil::gCurrentCameraViewHook.Get();
        // Stops the test here if the hook is empty, since the pointer is called below.
        REQUIRE CHECK(currentView != nullptr);
        Camera* camera = NewCamera("main");
        // Moves the camera off the origin so that its view matrix differs from the identity that
        // "view" starts with.
        TransformOf(*camera).SetPosition(Vector3f(0, 0, 5));
        manager.SetCurrentCamera(nullptr);
        Matrix4x4f view = Matrix4x4f::identity;
        CHECK(!currentView(view));

        manager.SetCurrentCamera(camera);
        REQUIRE CHECK(currentView(view));
        const Matrix4x4f& expected = camera->GetWorldToCameraMatrix();
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(expected.GetPtr()[i], view.GetPtr()[i]);
        // Element 14 is 0 in an identity matrix. A nonzero value proves that the loop above
        // compared a real view and not the untouched starting value.
        CHECK(expected.GetPtr()[14] != 0.0F);
    }

    TEST_FIXTURE(CameraFixture, CamerasOfOtherOrInactiveDisplays_AreSkippedWithoutCulling)
    {
        TheWorld().displayCount = 3;
        TheWorld().active[1] = true;
        TheWorld().active[2] = false;
        NewCamera("main");
        Camera* second = NewCamera("second");
        Camera* third = NewCamera("third");
        second->SetTargetDisplay(1);
        third->SetTargetDisplay(2);
        // An inactive display does not disable the camera; it stays listed and is passed over at
        // render time.
        CHECK(third->GetEnabled());

        manager.RenderCameras(2);
        CHECK_EQUAL("", CallsOf("cull"));
        // The query looks at which cameras target the display, not at whether the display is
        // active, so it is true here although nothing was drawn.
        CHECK(manager.IsDisplayReferencedByCameras(2));
        manager.RenderCameras(1);
        CHECK_EQUAL("second", CallsOf("cull"));

        third->SetEnabled(false);
        CHECK(!manager.IsDisplayReferencedByCameras(2));
    }

    // Proves that each camera's turn is wrapped in an opening and a close on the scene, even when
    // the camera was disabled before its turn. Two traces in the scene show it: the rebuild
    // request, which an opening clears, and a held-back removal, which a close carries out.
    TEST_FIXTURE(CameraFixture, ACameraDisabledEarlierInThePass_IsBracketedButNotCulled)
    {
        Camera* a = NewCamera("a");
        Camera* b = NewCamera("b", 1.0F);
        AddIntermediateRendererTo(*a);
        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        // A bracket's opening rebuilds the asked-for occlusion; its close
        // removes the renderers that left while removals were held.
        cullingtest::TestRenderer leaving;
        leaving.handle = scene.AddRenderer(&leaving);
        REQUIRE CHECK(leaving.handle >= 0);
        // Counted with "leaving" included, so its removal shows as a difference of exactly 1.
        const int nodes = scene.GetNodeCount();
        std::string seen;
        // A request still pending means that nothing has opened since it was made; a cleared one
        // means that an opening has run.
        auto bracket = [&] { return std::string(scene.IsOcclusionRebuildRequested() ? "outside" : "opened"); };
        scene.CleanupPVSAndRequestRebuild();
        TheWorld().onCull = [&](const Camera& camera) {
            seen += "cull:" + std::string(camera.GetName()) + " " + bracket();
            if (&camera != b)
                b->SetEnabled(false);
        };
        TheWorld().onRender = [&](Camera& camera) {
            seen += " render:" + std::string(camera.GetName()) + " " + bracket();
            seen += " kept " + std::to_string(IntermediateRenderersOf(camera));
            // Asks again during a's render. The request can then only be cleared by a later
            // opening, which is b's.
            scene.CleanupPVSAndRequestRebuild();
            // The removal is made while removals are held, so the node stays until a close deals
            // with it.
            scene.SetPreventAddRemoveRenderer(true);
            scene.RemoveRenderer(leaving.handle);
            scene.SetPreventAddRemoveRenderer(false);
        };
        manager.RenderCameras(0);
        std::string text;
        for (const std::string& call : TheWorld().calls)
            text += (text.empty() ? "" : " ") + call;
        CHECK_EQUAL("cull:a render:a", text);
        // The render saw one intermediate renderer ("kept 1"); it must be gone once the camera's
        // turn is over.
        CHECK_EQUAL(0u, IntermediateRenderersOf(*a));
        // a's bracket was open around its cull and render and closed after
        // them; b's opened again though b was not culled.
        seen += nodes - scene.GetNodeCount() == 1 ? " closed" : " left open";
        seen += " then " + std::string(scene.IsOcclusionRebuildRequested() ? "no bracket" : "opened");
        CHECK_EQUAL("cull:a opened render:a opened kept 1 closed then opened", seen);
    }

    // With no cameras the two passes together record one event, the probe update of the off-screen
    // pass. With the frame debugger on, the off-screen pass records none, so the update is skipped
    // too.
    TEST_FIXTURE(CameraFixture, WithoutCameras_NoCameraEvents_ButTheOffscreenPassUpdatesProbes)
    {
        // The probes' update is the one event of the two passes.
        REQUIRE CHECK(GetReflectionProbesPtr() != nullptr);
        // Drops what the setup recorded, so the counts cover the two passes alone.
        device.ClearEntries();
        manager.RenderOffscreenCameras();
        manager.RenderCameras(0);
        CHECK_EQUAL(1u, device.CountOf("BeginProfileEvent"));
        CHECK_EQUAL(1u, RenderManagerTestsDetail::ProbeUpdates(device));

        TheWorld().frameDebugger = true;
        TheWorld().calls.clear();
        device.ClearEntries();
        manager.RenderOffscreenCameras();
        CHECK(TheWorld().calls.empty());
        CHECK_EQUAL(0u, device.CountOf("BeginProfileEvent"));
    }

    // The event opens before the display is checked. "elsewhere" targets display 1 and is not
    // drawn in the pass for display 0, yet it adds an event: 3 in all for 2 drawn cameras.
    TEST_FIXTURE(CameraFixture, EachCameraOfAPass_IsOneCameraRenderEvent)
    {
        NewCamera("a");
        NewCamera("b");
        Camera* elsewhere = NewCamera("elsewhere");
        TheWorld().displayCount = 2;
        elsewhere->SetTargetDisplay(1);
        device.ClearEntries();
        manager.RenderCameras(0);
        // The render itself opens events of its own inside each.
        size_t cameraEvents = 0;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            cameraEvents += std::string(entry.operation) == "BeginProfileEvent" && entry.arguments == "\"Camera.Render\"";
        CHECK_EQUAL(3u, cameraEvents);
        // Begin and end must balance, including for the camera that was skipped.
        CHECK_EQUAL(device.CountOf("BeginProfileEvent"), device.CountOf("EndProfileEvent"));
    }

    TEST_FIXTURE(CameraFixture, BatchMode_RecalculatesBounds_AndClearsOffscreenAndOnscreenCameras)
    {
        Camera* screen = NewCamera("screen");
        Camera* offscreen = NewCamera("texture");
        offscreen->SetTargetTexture(NewRenderTexture(32, 32));
        AddIntermediateRendererTo(*screen);
        AddIntermediateRendererTo(*offscreen);
        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        cullingtest::TestRenderer moved;
        moved.handle = scene.AddRenderer(&moved);
        REQUIRE CHECK(moved.handle >= 0);
        // The scene took the old bounds when the renderer was added. Marking them dirty leaves the
        // stored copy stale until the batch update recalculates it.
        moved.SetWorldBounds(AABB(Vector3f(5.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 1.0F)));
        scene.SetDirtyAABB(moved.handle);
        // The bounds first, then the off-screen cameras' lists, then the
        // on-screen ones'.
        std::string order;
        // Called from the renderer's destructor, that is, at the moment a camera's list is
        // cleared. If the stored centre is not yet 5 by then, "before bounds" enters the text and
        // the comparison fails.
        auto released = [&](const std::string& camera) {
            const bool bounds = scene.GetRendererAABB(moved.handle).GetCenter().x == 5.0F;
            order += (order.empty() ? "" : " ") + std::string(bounds ? "" : "before bounds ") + "clear:" + camera;
        };
        AddReleaseLoggingRendererTo(*screen, released);
        AddReleaseLoggingRendererTo(*offscreen, released);
        manager.BatchModeUpdate();
        CHECK_EQUAL("clear:texture clear:screen", order);
        CHECK_EQUAL(5.0F, scene.GetRendererAABB(moved.handle).GetCenter().x);
        scene.RemoveRenderer(moved.handle);
        CHECK_EQUAL(0u, IntermediateRenderersOf(*offscreen));
        CHECK_EQUAL(0u, IntermediateRenderersOf(*screen));
    }

    // The walk must survive changes to its own list. In the first round "second" leaves before its
    // turn, "joiner" comes in but waits for the next round, and "third" unlinks itself while being
    // called, giving "first third". The second round gives "first joiner".
    TEST_FIXTURE(RenderObjectFixture, RenderObjectWalk_SurvivesLeavingAndJoiningDuringCallbacks)
    {
        RenderObjectReceiver first("first"), second("second"), third("third"), joiner("joiner");
        manager.AddOnRenderObject(first.node);
        manager.AddOnRenderObject(second.node);
        manager.AddOnRenderObject(third.node);
        // first disables second before it is called, and brings in joiner;
        // third disables itself.
        first.onCall = [&] {
            second.node.RemoveFromList();
            manager.AddOnRenderObject(joiner.node);
        };
        third.onCall = [&] { third.node.RemoveFromList(); };

        manager.InvokeOnRenderObjectCallbacks();
        CHECK_EQUAL("first third", Received());

        // Without this the second round would change the list again.
        first.onCall = nullptr;
        ReceivedCalls().clear();
        manager.InvokeOnRenderObjectCallbacks();
        CHECK_EQUAL("first joiner", Received());
        // The receivers are locals, so their nodes are taken out of the manager's list before the
        // test ends.
        first.node.RemoveFromList();
        joiner.node.RemoveFromList();
    }

    TEST_FIXTURE(CameraFixture, Renderables_KeepInsertionOrderPerKey_AndRemovalErasesEveryEntry)
    {
        NamedRenderable halo, projector, other;
        manager.AddCameraRenderable(&halo, 3000);
        manager.AddCameraRenderable(&projector, 2000);
        manager.AddCameraRenderable(&other, 3000);
        // One renderable may stand under several keys. Key 2000 gives "projector"; key 3000 gives
        // "halo", "other" and "projector" in the order they were added.
        manager.AddCameraRenderable(&projector, 3000);
        // The render manager's own halo manager is one of its renderables too.
        const auto ours = [&](const Renderable* renderable) {
            return renderable == &halo || renderable == &projector || renderable == &other;
        };
        std::vector<Renderable*> order;
        for (const auto& entry : manager.GetRenderables())
            if (ours(entry.second))
                order.push_back(entry.second);
        const std::vector<Renderable*> expected = {&projector, &halo, &other, &projector};
        CHECK(order == expected);

        manager.RemoveCameraRenderable(&projector);
        const size_t left = std::count_if(manager.GetRenderables().begin(), manager.GetRenderables().end(),
                                          [&](const auto& entry) { return ours(entry.second); });
        // Four entries went in and both of projector's went out, so 2 remain.
        CHECK_EQUAL(2u, left);
        for (const auto& entry : manager.GetRenderables())
            CHECK(entry.second != &projector);
    }
}
