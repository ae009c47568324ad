/*
 * Checks the projector component from five sides: the render queue it is listed at, the clamping
 * of its frustum values, the matrices it derives, the receiver slots it draws over, and its stored
 * form. The fixture makes a camera current and puts each projector on a game object of its own;
 * the tests then call the projector directly and compare its queues or the draw log, joined into
 * one string, with an expected text. The draw log is shared beyond the fixture, so the fixture's
 * Render empties it before each draw. A separate description of the stored fields supplies the
 * bytes that the reading tests start from.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cmath>
#include <string>

namespace
{
    // Maps a point and divides by w, since a perspective matrix leaves a w that grows with depth
    // and x and y could not be compared with texture coordinates before the divide.
    Vector3f ProjectedPoint(const Matrix4x4f& matrix, const Vector3f& point)
    {
        const Vector4f p = matrix * Vector4f(point.x, point.y, point.z, 1.0F);
        return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
    }

    // The queues the projector is listed at.
    std::string QueuesOf(const Renderable& renderable)
    {
        // Renderables are matched by address and never read, so a destroyed one can still be
        // looked up. Not listed gives an empty text, listed once "2501", listed twice "2501 2501",
        // so duplicates show.
        std::string text;
        for (const auto& entry : GetRenderManager().GetRenderables())
            if (entry.second == &renderable)
                text += (text.empty() ? "" : " ") + std::to_string(entry.first);
        return text;
    }

    std::string DrawLog()
    {
        // The draws are joined in the order they were logged, so an expected text checks the order
        // of passes and slots as well as their number.
        std::string text;
        for (const std::string& draw : renderlooptest::Draws())
            text += (text.empty() ? "" : " ") + draw;
        return text;
    }

    // A projector's stored form, with the older field names and mask
    // version when asked.
    struct StoredProjector
    {
        // The members from here to the material are written in this order by Transfer below; tests
        // change single values before writing to get a variant of the form.
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        float nearPlane = 0.5F, farPlane = 30.0F, fov = 45.0F, aspect = 1.5F;
        bool orthographic = true;
        float orthographicSize = 4.0F;
        PPtr<Norvo::Material> material;
        // 0x24 has bits 2 and 5 set, so layers 2 and 5 are ignored. Bit 5 matters for the version
        // 1 conversion tested at the end.
        uint32_t ignoreLayers = 0x24;
        bool oldNames = false;
        int bitFieldVersion = 2;

        // The mask is a nested type because it carries a version of its own: it can be written as
        // version 1 while the projector around it stays at version 2.
        struct Mask
        {
            // Refers back to the owner for both the bits and the version, so a Mask must not
            // outlive its StoredProjector; Transfer makes one on the stack for the single call.
            StoredProjector& s;
            static const char* GetTypeString() { return "BitField"; }
            static bool MightContainPPtr() { return false; }
            template<class T>
            void Transfer(T& transfer)
            {
                transfer.SetVersion(s.bitFieldVersion);
                transfer.Transfer(s.ignoreLayers, "m_Bits");
            }
        };

        // Order, types and alignment here set the byte layout. They have to agree with what
        // Projector itself writes, or the byte-for-byte comparison fails.
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // The enabled flag takes one byte; the padding brings the floats after it back to an
            // aligned offset. The orthographic flag below needs the same.
            transfer.Align();
            transfer.SetVersion(2);
            transfer.Transfer(nearPlane, "m_NearClipPlane");
            transfer.Transfer(farPlane, "m_FarClipPlane");
            transfer.Transfer(fov, "m_FieldOfView");
            transfer.Transfer(aspect, "m_AspectRatio");
            // Only the name differs in the older form; type and position stay the same, and so it
            // is for the size below.
            transfer.Transfer(orthographic, oldNames ? "m_IsOrthoGraphic" : "m_Orthographic");
            transfer.Align();
            transfer.Transfer(orthographicSize, oldNames ? "m_OrthoGraphicSize" : "m_OrthographicSize");
            transfer.Transfer(material, "m_Material");
            Mask mask{*this};
            transfer.Transfer(mask, "m_IgnoreLayers");
        }
    };

    // A camera that renders every layer, current in the render manager, and
    // projectors on game objects of their own.
    struct ProjectorFixture : renderlooptest::LoopFixture
    {
        // The camera is made current here because a projector's drawing depends on the culling
        // mask of the current camera, as the layer test shows.
        ProjectorFixture()
        {
            camera = NewCamera("projector camera");
            GetRenderManager().SetCurrentCamera(camera);
            twoPassShader = Make(shadertest::ShaderText(
                "Test/TwoPassProjector", "SubShader { " + shadertest::PassWith("") + shadertest::PassWith("") + " }"));
            // Same kind of single pass shader, but the tag on its subshader makes projectors leave
            // out the slots that use it.
            ignoringShader = Make(shadertest::ShaderText(
                "Test/IgnoresProjectors",
                "SubShader { Tags { \"IgnoreProjector\" = \"True\" } " + shadertest::PassWith("") + " }"));
        }
        // Runs before the base fixture's destructor, so the render manager no longer refers to
        // this camera when the base part is torn down.
        ~ProjectorFixture() override { GetRenderManager().SetCurrentCamera(nullptr); }

        // Builds the game object with its transform first, then the projector, and sets the
        // material before the object is activated, so that the projector can be listed at the
        // material's queue straight away.
        Projector& NewProjector(Norvo::Material* material, const Vector3f& position = Vector3f(0, 0, 0),
                                const Quaternionf& rotation = Quaternionf::identity())
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            // The newest id is last in the list. A test that destroys its object itself has to
            // take the id off again, as the queue test does.
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            gameObject->GetTransformPtr()->SetLocalPosition(position);
            gameObject->GetTransformPtr()->SetLocalRotation(rotation);
            Projector* projector = static_cast<Projector*>(AddComponent(*gameObject, Projector::kClassID, nullptr, &error));
            projector->SetMaterial(material);
            if (!gameObject->IsActive())
                gameObject->Activate();
            return *projector;
        }

        // Draws through RenderRenderable with the base fixture's cull results, to which tests add
        // nodes or a replacement shader beforehand. The log is emptied first, so afterwards it
        // holds this one render.
        void Render(Projector& projector)
        {
            renderlooptest::Draws().clear();
            ShaderPassContext context;
            projector.RenderRenderable(results, context);
        }

        Camera* camera = nullptr;
        Shader* twoPassShader = nullptr;
        Shader* ignoringShader = nullptr;
    };
}

SUITE(ProjectorTests)
{
    TEST_FIXTURE(ProjectorFixture, AddToManager_TakesTheMaterialsQueue_OpaqueMovesAfterIt)
    {
        // A queue of 2000 moves to 2501, while 2450 and 3000 are kept as they are. The -2 row
        // stands for no material at all and ends at 2501 too.
        const struct
        {
            int materialQueue;
            int expected;
        } cases[] = {{2000, 2501}, {3000, 3000}, {2450, 2450}, {-2, 2501}};
        for (const auto& c : cases)
        {
            Norvo::Material* material = c.materialQueue == -2 ? nullptr : MakeMaterial(*opaqueShader, c.materialQueue);
            Projector& projector = NewProjector(material);
            CHECK_EQUAL(std::to_string(c.expected), QueuesOf(projector));
            // Enabled again: still listed once.
            projector.SetEnabled(false);
            CHECK_EQUAL("", QueuesOf(projector));
            projector.SetEnabled(true);
            CHECK_EQUAL(std::to_string(c.expected), QueuesOf(projector));
            // Added again while already listed, without a removal in between; a second entry would
            // make the text "2501 2501".
            projector.AddToManager();
            CHECK_EQUAL(std::to_string(c.expected), QueuesOf(projector));
            // The address is taken before the destruction, because the reference is dangling
            // afterwards; QueuesOf only compares it.
            const Renderable* listed = &projector;
            DestroyObjectHighLevel(projector.GetGameObjectPtr());
            // NewProjector put this id last, and its object is gone now, so the id leaves the
            // fixture's list as well.
            gameObjects.pop_back();
            CHECK_EQUAL("", QueuesOf(*listed));
        }
    }

    TEST_FIXTURE(ProjectorFixture, CheckConsistency_KeepsTheFrustumDrawable)
    {
        // Orthographic rows: the near plane is kept, the far plane may lie before it, but a gap
        // under 0.01 is widened to 0.01 on the side it was on, so 4.995 against 5 becomes 4.99 and
        // 5.005 becomes 5.01. Perspective rows: near is at least 0.01 and far at least 0.01 beyond
        // it, so 0 and 0 become 0.01 and 0.02. A field of view too near zero becomes 1e-8 with its
        // sign kept, and -0.0 counts as positive.
        const struct
        {
            bool orthographic;
            float nearPlane, farPlane, fov;
            float expectedNear, expectedFar, expectedFov;
        } cases[] = {
            {true, 5.0F, 4.995F, 60.0F, 5.0F, 4.99F, 60.0F},
            {true, 5.0F, 5.005F, 60.0F, 5.0F, 5.01F, 60.0F},
            {true, 5.0F, 2.0F, 60.0F, 5.0F, 2.0F, 60.0F},
            {false, 0.0F, 0.0F, 0.0F, 0.01F, 0.02F, 1e-8F},
            {false, -3.0F, 100.0F, -0.5e-8F, 0.01F, 100.0F, -1e-8F},
            {false, 1.0F, 1.005F, -0.0F, 1.0F, 1.01F, 1e-8F},
        };
        Projector& projector = NewProjector(nullptr);
        for (const auto& c : cases)
        {
            projector.SetOrthographic(c.orthographic);
            projector.SetNearClipPlane(c.nearPlane);
            projector.SetFarClipPlane(c.farPlane);
            projector.SetFieldOfView(c.fov);
            // Aspect ratio and size follow the same rule in both projections: 0 becomes 1e-8, and
            // -1e-9 becomes -1e-8 rather than changing sign.
            projector.SetAspectRatio(0.0F);
            projector.SetOrthographicSize(-1e-9F);
            projector.CheckConsistency();
            CHECK_CLOSE(c.expectedNear, projector.GetNearClipPlane(), 1e-6F);
            CHECK_CLOSE(c.expectedFar, projector.GetFarClipPlane(), 1e-5F);
            CHECK_EQUAL(c.expectedFov, projector.GetFieldOfView());
            CHECK_EQUAL(1e-8F, projector.GetAspectRatio());
            CHECK_EQUAL(-1e-8F, projector.GetOrthographicSize());
        }
    }

    TEST_FIXTURE(ProjectorFixture, Settings_MapTheFrustumIntoTextureDistanceAndClipRanges)
    {
        // Moved and turned away from the origin, so that the matrices are right only if they take
        // world points through the projector's own transform.
        const Vector3f position(1, 2, 3);
        const Quaternionf rotation = EulerToQuaternion(Vector3f(0.3F, 0.7F, 0.1F));
        Projector& projector = NewProjector(MakeMaterial(*twoPassShader), position, rotation);
        projector.SetNearClipPlane(1.0F);
        projector.SetFarClipPlane(11.0F);
        projector.SetAspectRatio(2.0F);
        for (bool orthographic : {false, true})
        {
            projector.SetOrthographic(orthographic);
            projector.SetOrthographicSize(3.0F);
            ProjectorRenderSettings settings;
            projector.SetupProjectorSettings(projector.GetMaterial(), settings);
            // Two passes from the two pass shader, and index 0 because that shader has a single
            // subshader.
            CHECK_EQUAL(2, settings.passCount);
            CHECK_EQUAL(0, settings.subShaderIndex);
            CHECK(settings.material == projector.GetMaterial());
            CHECK(CompareApproximately(settings.frustumMatrix, projector.GetProjectorToPerspectiveMatrix()));

            const float depth = 6.0F;
            // At depth 6 the perspective frustum is 6 * tan(30 degrees), about 3.46, high on each
            // side of its axis; the orthographic one is 3 at any depth. No field of view is set
            // here, so the 60 relies on the value a new projector starts with.
            const float halfHeight = orthographic ? 3.0F : depth * std::tan(60.0F * 0.5F * 3.14159265F / 180.0F);
            auto world = [&](float x, float y, float z) { return position + RotateVectorByQuaternion(rotation, Vector3f(x, y, z)); };
            // The frustum's centre line at (0.5, 0.5), its top right edge at (1, 1).
            const Vector3f centre = ProjectedPoint(settings.projectorMatrix, world(0, 0, depth));
            CHECK_CLOSE(0.5F, centre.x, 1e-5F);
            CHECK_CLOSE(0.5F, centre.y, 1e-5F);
            // The aspect ratio of 2 makes the half width twice the half height: the edge point is
            // (6, 3) when orthographic and about (6.93, 3.46) in perspective.
            const Vector3f corner = ProjectedPoint(settings.projectorMatrix, world(2.0F * halfHeight, halfHeight, depth));
            CHECK_CLOSE(1.0F, corner.x, 1e-4F);
            CHECK_CLOSE(1.0F, corner.y, 1e-4F);
            // Distance: local z over far in x; clip: 0 at near, 1 at far.
            CHECK_CLOSE(depth / 11.0F, settings.distanceMatrix.MultiplyPoint3(world(0.5F, 0.25F, depth)).x, 1e-5F);
            // The points lie off the axis on purpose: a place to the side must not change the clip
            // value, which depends on local z alone.
            CHECK_CLOSE(0.0F, settings.clipMatrix.MultiplyPoint3(world(0.5F, 0.25F, 1.0F)).x, 1e-5F);
            CHECK_CLOSE(1.0F, settings.clipMatrix.MultiplyPoint3(world(0.5F, 0.25F, 11.0F)).x, 1e-5F);
        }
    }

    // Passes form the outer loop and slots the inner one, hence 0 1 2 twice in the log. Of the
    // three renderers, the one behind the projector and the one 200 units ahead must not appear.
    TEST_FIXTURE(ProjectorFixture, Render_DrawsEveryPassOverEverySlotOfReceiversInsideTheFrustum)
    {
        Projector& projector = NewProjector(MakeMaterial(*twoPassShader));
        Norvo::Material* slot = MakeMaterial(*opaqueShader);
        AddNode(NewRenderer("a", {slot, slot, slot}), Vector3f(0, 0, 5));
        AddNode(NewRenderer("outside", {slot}), Vector3f(0, 0, -5));
        AddNode(NewRenderer("far", {slot}), Vector3f(0, 0, 200));
        // A view matrix other than identity, so that the check after the render shows whether the
        // projector left the device's view as it found it.
        Matrix4x4f view;
        view.SetTranslate(Vector3f(1, 2, 3));
        GetGfxDevice()->SetViewMatrix(view);
        Render(projector);
        CHECK_EQUAL("a.Render(0) a.Render(1) a.Render(2) a.Render(0) a.Render(1) a.Render(2)", DrawLog());
        CHECK(CompareApproximately(view, GetGfxDevice()->GetViewMatrix()));

        // The receiver's world matrix (identity here) behind each built-in matrix.
        ProjectorRenderSettings settings;
        projector.SetupProjectorSettings(projector.GetMaterial(), settings);
        // Read after the render, since the values left on the device are those of the last
        // receiver drawn, here "a".
        const BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
        CHECK(CompareApproximately(settings.projectorMatrix, builtins.GetMatrixParam(kShaderMatProjector)));
        CHECK(CompareApproximately(settings.distanceMatrix, builtins.GetMatrixParam(kShaderMatProjectorDistance)));
        CHECK(CompareApproximately(settings.clipMatrix, builtins.GetMatrixParam(kShaderMatProjectorClip)));
    }

    TEST_FIXTURE(ProjectorFixture, Render_SkipsSlotsWhoseShaderIgnoresProjectors)
    {
        Projector& projector = NewProjector(MakeMaterial(*noCasterShader));
        // Slot 1 uses the ignoring shader and is left out; slot 2 has no material at all and is
        // still drawn over.
        AddNode(NewRenderer("a", {MakeMaterial(*opaqueShader), MakeMaterial(*ignoringShader), nullptr}), Vector3f(0, 0, 5));
        Render(projector);
        CHECK_EQUAL("a.Render(0) a.Render(2)", DrawLog());
    }

    TEST_FIXTURE(ProjectorFixture, Render_NothingForIgnoredLayersHiddenProjectorsReplacementsOrNoMaterial)
    {
        Norvo::Material* material = MakeMaterial(*noCasterShader);
        Projector& projector = NewProjector(material);
        AddNode(NewRenderer("a", {material}), Vector3f(0, 0, 5));
        // Shows that this set-up does draw. Each block below then changes one condition and lifts
        // it again, so that an empty log has a single cause.
        Render(projector);
        CHECK_EQUAL("a.Render(0)", DrawLog());

        // The test renderers are on layer 0.
        projector.SetIgnoreLayers(1u << 0);
        Render(projector);
        CHECK_EQUAL("", DrawLog());
        projector.SetIgnoreLayers(1u << 1);

        // This moves the projector itself to layer 3. The receiver stays on layer 0, which the
        // camera still renders, so the empty log comes from the projector being hidden.
        projector.GetGameObjectPtr()->SetLayer(3);
        camera->SetCullingMask(~(1u << 3));
        Render(projector);
        CHECK_EQUAL("", DrawLog());
        camera->SetCullingMask(~0u);

        results.replacementShader = opaqueShader;
        Render(projector);
        CHECK_EQUAL("", DrawLog());
        results.replacementShader = nullptr;

        projector.SetMaterial(nullptr);
        Render(projector);
        CHECK_EQUAL("", DrawLog());
    }

    TEST_FIXTURE(ProjectorFixture, StoredForm_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredProjector stored;
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        for (int reader = 0; reader < 3; ++reader)
        {
            // A new projector for each reader, so no value can be left over from the reader
            // before.
            Projector* projector = NewTestObject<Projector>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *projector));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *projector));
            else
                ReadStoredFormSafely(stored, "Projector", *projector);
            CHECK_EQUAL(0.5F, projector->GetNearClipPlane());
            CHECK_EQUAL(30.0F, projector->GetFarClipPlane());
            CHECK_EQUAL(45.0F, projector->GetFieldOfView());
            CHECK_EQUAL(1.5F, projector->GetAspectRatio());
            CHECK(projector->GetOrthographic());
            CHECK_EQUAL(4.0F, projector->GetOrthographicSize());
            CHECK_EQUAL(0x24u, projector->GetIgnoreLayers());
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*projector);
            // Stops the test on a size mismatch, because the array comparison below reads the
            // expected count from both buffers.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(ProjectorFixture, OlderStoredForms_RenamedFieldsAndAVersionOneMaskAreConverted)
    {
        StoredProjector renamed;
        renamed.oldNames = true;
        renamed.orthographicSize = 7.0F;
        Projector* projector = NewTestObject<Projector>(true);
        ReadStoredFormSafely(renamed, "Projector", *projector);
        CHECK(projector->GetOrthographic());
        CHECK_EQUAL(7.0F, projector->GetOrthographicSize());

        // A version 1 mask with layer 5 set covers the layers added later too.
        const struct
        {
            // A version 1 mask with bit 5 set gains bits 16 to 31: 0x24 becomes 0xFFFF0024.
            // Without bit 5, as in 0x4, it is kept unchanged.
            uint32_t bits, expected;
        } cases[] = {{0x24, 0xFFFF0024u}, {0x4, 0x4}};
        for (const auto& c : cases)
        {
            StoredProjector old;
            // Only the mask is marked as older; the projector's own version and field names stay
            // current.
            old.bitFieldVersion = 1;
            old.ignoreLayers = c.bits;
            Projector* masked = NewTestObject<Projector>(true);
            ReadStoredFormSafely(old, "Projector", *masked);
            CHECK_EQUAL(c.expected, masked->GetIgnoreLayers());
        }
    }
}
