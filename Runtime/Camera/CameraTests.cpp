/*
 * Checks a camera's defaults, limits, display handling, stored form, copying and temporary
 * settings through its public methods. The helpers build the stored bytes by hand: StoredValues
 * turns its fields into a CameraRecord, ReadStreamed loads that record into a camera, and Check
 * compares the camera with the same fields. Written output is compared with the hand-built bytes,
 * so reader and writer cannot drift together unnoticed. The two old-form structs describe an
 * earlier layout for the upgrade test. Tests on the fixture make their cameras through it, and
 * some read the order of on-screen cameras from its manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include <algorithm>
#include <cstring>

using namespace cameratest;

namespace
{
    // A camera record as the streamed form lays it out, in either byte
    // order: every value is reversed whole for the swapped form.
    struct CameraRecord
    {
        explicit CameraRecord(bool swapped) : swapped(swapped) {}

        // The width written is sizeof(T), and T is deduced from the argument, so the declared
        // types of the StoredValues members decide the layout. Changing a uint32_t member to a
        // 64-bit type would move each later field by four bytes.
        template<class T>
        CameraRecord& Add(T value)
        {
            uint8_t bytes[sizeof(T)];
            // Copying to a byte array first lets the value be reversed without aliasing trouble.
            // With swapping, the bytes 01 02 03 04 are appended as 04 03 02 01.
            std::memcpy(bytes, &value, sizeof(T));
            if (swapped)
                std::reverse(bytes, bytes + sizeof(T));
            data.insert(data.end(), bytes, bytes + sizeof(T));
            return *this;
        }
        // One byte with no padding, so neighbouring flags pack together until Align is called. A
        // single byte needs no swap.
        CameraRecord& Bool(bool value)
        {
            data.push_back(value ? 1 : 0);
            return *this;
        }
        // Pads relative to the start of the record: 13 bytes grow to 16, while 16 stay 16. Leaving
        // out one call shifts the values behind it.
        CameraRecord& Align()
        {
            while (data.size() % 4 != 0)
                data.push_back(0);
            return *this;
        }
        // Twelve bytes with no padding between the two parts. They are added separately so that
        // each one is reversed on its own in the swapped form.
        CameraRecord& Reference(int32_t fileID, int64_t pathID) { return Add(fileID).Add(pathID); }

        bool swapped;
        std::vector<uint8_t> data;
    };

    // The values the round trip carries, one per stored field.
    struct StoredValues
    {
        uint32_t clearFlags = 2;
        ColorRGBAf color{0.1F, 0.2F, 0.3F, 0.4F};
        Rectf viewport{0.25F, 0.5F, 0.5F, 0.25F};
        float nearClip = 0.5F, farClip = 250.0F, fov = 45.0F;
        bool orthographic = true;
        float orthographicSize = 7.5F, depth = -3.0F;
        // Bits 31, 5 and 0. Bit 5 makes this a test that current masks are left alone: the upgrade
        // for version 1 masks would turn the value into 0xFFFF0021.
        uint32_t cullingMask = 0x80000021u;
        int32_t renderingPath = 3;
        // Zero unless a test fills it in; the stored-form test puts in the id of a render texture
        // it has made.
        int32_t targetTextureID = 0;
        int32_t targetDisplay = 2, targetEye = 1;
        bool hdr = true, occlusion = false;
        float convergence = 12.5F, separation = 0.05F;
        bool mirror = true;

        // The calls follow the stored order, and nothing in the bytes names a field, so a swapped
        // pair of calls gives a record of the right size with wrong contents. The total is 117
        // bytes.
        CameraRecord Record(bool swapped) const
        {
            CameraRecord record(swapped);
            // The behaviour's part: an unattached owner and the enable flag.
            record.Reference(0, 0).Bool(true).Align();
            // Colour and viewport go in component by component. Adding either struct whole would
            // reverse the order of its components in the swapped form as well as the bytes of each
            // float.
            record.Add(clearFlags).Add(color.r).Add(color.g).Add(color.b).Add(color.a);
            record.Add(viewport.x).Add(viewport.y).Add(viewport.width).Add(viewport.height);
            record.Add(nearClip).Add(farClip).Add(fov).Bool(orthographic).Align();
            record.Add(orthographicSize).Add(depth).Add(cullingMask).Add(renderingPath);
            // The texture's instance id takes the file part of the reference and the path part
            // stays 0.
            record.Reference(targetTextureID, 0).Add(targetDisplay).Add(targetEye);
            // Two flags share one aligned group: the record goes from 104 to 106 bytes, then to
            // 108 with padding.
            record.Bool(hdr).Bool(occlusion).Align();
            // The last flag has no Align behind it, so the record ends at 117 bytes. Padding here
            // would break the size comparison with the written form.
            record.Add(convergence).Add(separation).Bool(mirror);
            return record;
        }

        // Floats are compared exactly, since the stored form carries their bits unchanged and no
        // arithmetic should touch them. The enable flag is not covered here; the round-trip test
        // checks it separately.
        void Check(const Camera& camera) const
        {
            CHECK_EQUAL(clearFlags, camera.GetClearFlags());
            CHECK(camera.GetBackgroundColor() == color);
            CHECK(camera.GetNormalizedViewportRect() == viewport);
            CHECK_EQUAL(nearClip, camera.GetNear());
            CHECK_EQUAL(farClip, camera.GetFar());
            CHECK_EQUAL(fov, camera.GetFov());
            CHECK_EQUAL(orthographic, camera.GetOrthographic());
            CHECK_EQUAL(orthographicSize, camera.GetOrthographicSize());
            CHECK_EQUAL(depth, camera.GetDepth());
            CHECK_EQUAL(cullingMask, camera.GetCullingMask());
            CHECK_EQUAL(renderingPath, camera.GetRenderingPath());
            CHECK_EQUAL(targetTextureID, camera.GetTargetTexture().GetInstanceID());
            CHECK_EQUAL(targetDisplay, camera.GetTargetDisplay());
            CHECK_EQUAL(targetEye, camera.GetTargetEye());
            CHECK_EQUAL(hdr, camera.GetHDR());
            CHECK_EQUAL(occlusion, camera.GetUseOcclusionCulling());
            CHECK_EQUAL(convergence, camera.GetStereoConvergence());
            CHECK_EQUAL(separation, camera.GetStereoSeparation());
            CHECK_EQUAL(mirror, camera.GetStereoMirrorMode());
        }
    };

    // kSwap has to match the flag the record was built with, because the bytes carry no mark of
    // their order.
    template<bool kSwap>
    void ReadStreamed(const std::vector<uint8_t>& bytes, Camera& camera)
    {
        // The reader works on this local buffer, so the buffer is declared before it and outlives
        // it.
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        buffer.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(buffer);
        StreamedBinaryRead<kSwap> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, buffer.size());
        camera.VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
    }

    // An older camera: culling mask of version 1, the old orthographic name.
    struct StoredVersion1Mask
    {
        uint32_t bits;
        static const char* GetTypeString() { return "BitField"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(bits, "m_Bits");
        }
    };
    // Holds just the two fields under test. Fields are matched by name here, unlike in the
    // streamed form, so the rest of the camera's fields can be absent.
    struct StoredOldCamera
    {
        StoredVersion1Mask mask;
        bool orthographic;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(mask, "m_CullingMask");
            transfer.Transfer(orthographic, "is ortho graphic");
            transfer.Align();
        }
    };

    // Searches direct children only, so a nested field such as m_Bits has to be looked up from its
    // own parent. With no match the result is a null iterator.
    TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            if (std::string(child.Name().c_str()) == name)
                return child;
        return TypeTreeIterator();
    }
}

SUITE(CameraTests)
{
    TEST_FIXTURE(CameraFixture, Reset_GivesTheCameraDefaults)
    {
        Camera* camera = NewTestObject<Camera>(true);
        // These settings are moved off their defaults first, so the checks below fail if Reset
        // leaves one of them alone.
        camera->SetNormalizedViewportRect(Rectf(0.1F, 0.1F, 0.2F, 0.2F));
        camera->SetNear(3.0F);
        camera->SetFov(10.0F);
        camera->SetOrthographic(true);
        camera->SetClearFlags(4);
        camera->SetRenderingPath(2);
        camera->Reset();
        CHECK(camera->GetNormalizedViewportRect() == Rectf(0.0F, 0.0F, 1.0F, 1.0F));
        CHECK_EQUAL(0.3F, camera->GetNear());
        CHECK_EQUAL(1000.0F, camera->GetFar());
        CHECK_EQUAL(60.0F, camera->GetFov());
        CHECK_EQUAL(5.0F, camera->GetOrthographicSize());
        CHECK(!camera->GetOrthographic());
        CHECK_EQUAL(1u, camera->GetClearFlags());
        CHECK_EQUAL(-1, camera->GetRenderingPath());
        CHECK_EQUAL(0, camera->GetTargetDisplay());
        CHECK_EQUAL(3, camera->GetTargetEye());
        CHECK(camera->GetBackgroundColor() == ColorRGBAf(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F));
    }

    TEST_FIXTURE(CameraFixture, CheckConsistency_KeepsNearAndFarApart_AndThePathInRange)
    {
        struct Case
        {
            bool orthographic;
            float nearClip, farClip;
            int path;
            float expectedNear, expectedFar;
            int expectedPath;
        };
        // Near is raised to 0.01 for a perspective camera but may be negative for an orthographic
        // one, and far is kept at least 0.01 beyond near: -5 and -10 become -5 and -4.99. The path
        // is clamped to -1 through 3, so 7 becomes 3 and -4 becomes -1. The other values show that
        // input within range is untouched.
        const Case cases[] = {
            {false, 0.0F, 0.0F, 1, 0.01F, 0.02F, 1},
            {true, -5.0F, -10.0F, -1, -5.0F, -4.99F, -1},
            {false, 0.3F, 1000.0F, 7, 0.3F, 1000.0F, 3},
            {true, 1.0F, 2.0F, -4, 1.0F, 2.0F, -1},
        };
        Camera* camera = NewTestObject<Camera>(true);
        for (const Case& c : cases)
        {
            // One camera serves all the cases, so each case sets every input again and nothing
            // carries over from the one before.
            camera->SetOrthographic(c.orthographic);
            camera->SetNear(c.nearClip);
            camera->SetFar(c.farClip);
            camera->SetRenderingPath(c.path);
            camera->CheckConsistency();
            CHECK_CLOSE(c.expectedNear, camera->GetNear(), 1e-6F);
            CHECK_CLOSE(c.expectedFar, camera->GetFar(), 1e-6F);
            CHECK_EQUAL(c.expectedPath, camera->GetRenderingPath());
        }
    }

    TEST_FIXTURE(CameraFixture, EnablingACameraOfAMissingDisplay_DisablesIt)
    {
        struct Case
        {
            int displayCount;
            int targetDisplay;
            bool staysEnabled;
        };
        // Display numbers start at 0: with two displays, target 1 exists and target 2 does not.
        const Case cases[] = {
            {1, 3, false}, {1, -1, false}, {1, 0, true}, {2, 1, true}, {2, 2, false},
            // No display found (batch mode): the main display still draws.
            {0, 0, true},
        };
        for (const Case& c : cases)
        {
            TheWorld().displayCount = c.displayCount;
            Camera* camera = NewCamera("camera");
            // Switched off first so that the later SetEnabled(true) is a real change, made with
            // the display target already in place.
            camera->SetEnabled(false);
            camera->SetTargetDisplay(c.targetDisplay);
            camera->SetEnabled(true);
            CHECK_EQUAL(c.staysEnabled, camera->GetEnabled());
            CHECK_EQUAL(c.staysEnabled ? "camera" : "", Names(manager.GetOnscreenCameras()));
            // Takes the camera off the on-screen list, so the next case sees just its own camera
            // there.
            camera->SetEnabled(false);
        }
    }

    TEST_FIXTURE(CameraFixture, StoredForm_IsTheFieldTableInOrder_InBothByteOrders)
    {
        StoredValues values;
        values.targetTextureID = NewRenderTexture(16, 16)->GetInstanceID();
        // Read from the record, written back byte for byte.
        Camera* camera = NewTestObject<Camera>(true);
        ReadStreamed<false>(values.Record(false).data, *camera);
        values.Check(*camera);

        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(*camera, &written, kNoTransferInstructionFlags);
        const std::vector<uint8_t> expected = values.Record(false).data;
        CHECK_EQUAL(expected.size(), written.size());
        // The form of std::equal with two end iterators also compares lengths. This matters
        // because a failed CHECK_EQUAL on the sizes does not stop the test.
        CHECK(std::equal(expected.begin(), expected.end(), written.begin(), written.end()));

        // The plain pass reads the bytes the camera wrote, closing the loop from record to camera
        // to bytes to camera. The swapped pass starts from a hand-built record, as the writer
        // above produced just the plain order.
        for (bool swapped : {false, true})
        {
            Camera* read = NewTestObject<Camera>(true);
            if (swapped)
                ReadStreamed<true>(values.Record(true).data, *read);
            else
                ReadStreamed<false>(std::vector<uint8_t>(written.begin(), written.end()), *read);
            values.Check(*read);
            CHECK(read->GetEnabled());
        }
    }

    TEST_FIXTURE(CameraFixture, TypeTree_CarriesTheVersionsAndFlagsOfTheStoredForm)
    {
        Camera* camera = NewTestObject<Camera>(true);
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*camera, &tree, kNoTransferInstructionFlags);
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL("Camera", std::string(root.Type().c_str()));
        CHECK_EQUAL(2, int(root->m_Version));
        const char* const order[] = {"m_ClearFlags", "m_BackGroundColor", "m_NormalizedViewPortRect", "near clip plane",
                                     "far clip plane", "field of view", "orthographic", "orthographic size", "m_Depth",
                                     "m_CullingMask", "m_RenderingPath", "m_TargetTexture", "m_TargetDisplay",
                                     "m_TargetEye", "m_HDR", "m_OcclusionCulling", "m_StereoConvergence",
                                     "m_StereoSeparation", "m_StereoMirrorMode"};
        // The walk starts at the camera's first own field, stepping past those of the behaviour
        // part, and then follows siblings, so it tests order as well as presence.
        TypeTreeIterator field = Child(root, "m_ClearFlags");
        for (const char* name : order)
        {
            CHECK(!field.IsNull());
            // CHECK records a failure and carries on, so the explicit return is what keeps the
            // next lines from using a null iterator.
            if (field.IsNull())
                return;
            CHECK_EQUAL(name, std::string(field.Name().c_str()));
            field = field.Next();
        }
        // No sibling may be left after the last name, so a field added at the end of the camera
        // must be added to the list too.
        CHECK(field.IsNull());

        CHECK((Child(root, "m_ClearFlags")->m_MetaFlag & 0x800) != 0);
        CHECK((Child(root, "field of view")->m_MetaFlag & 0x800) != 0);
        const TypeTreeIterator viewport = Child(root, "m_NormalizedViewPortRect");
        CHECK_EQUAL("Rectf", std::string(viewport.Type().c_str()));
        CHECK_EQUAL(2, int(viewport->m_Version));
        const TypeTreeIterator mask = Child(root, "m_CullingMask");
        CHECK_EQUAL("BitField", std::string(mask.Type().c_str()));
        CHECK_EQUAL(2, int(mask->m_Version));
        // Comparing the masked value with the whole constant demands both of its bits; a test
        // against zero would pass with either one.
        CHECK_EQUAL(0x400001u, Child(mask, "m_Bits")->m_MetaFlag & 0x400001u);
        CHECK_EQUAL("PPtr<RenderTexture>", std::string(Child(root, "m_TargetTexture").Type().c_str()));
    }

    TEST_FIXTURE(CameraFixture, OldCullingMasks_GainTheNewLayersWhenTheyDrewLayerFive_AndTheOldNameReads)
    {
        struct Case
        {
            uint32_t stored;
            uint32_t loaded;
        };
        // A version 1 mask with bit 5 set gains the upper sixteen bits: 0x20 loads as 0xFFFF0020.
        // With bit 4 alone it stays 0x10, and 0xFFFF contains bit 5, so it becomes full.
        const Case cases[] = {
            {1u << 5, (1u << 5) | 0xFFFF0000u},
            {1u << 4, 1u << 4},
            {0x0000FFFFu, 0xFFFFFFFFu},
        };
        for (const Case& c : cases)
        {
            Camera* camera = NewTestObject<Camera>(true);
            StoredOldCamera stored{{c.stored}, true};
            ReadStoredFormSafely(stored, "Camera", *camera);
            CHECK_EQUAL(c.loaded, camera->GetCullingMask());
            CHECK(camera->GetOrthographic());
        }
    }

    TEST_FIXTURE(CameraFixture, CopyFrom_TakesTheOthersSettingsAndPose_ButKeepsThisHDR)
    {
        Camera* source = NewCamera("source");
        Camera* copy = NewCamera("copy");
        TransformOf(*source).SetPosition(Vector3f(1, 2, 3));
        source->GetGameObjectPtr()->SetLayer(9);
        source->SetHDR(true);
        source->SetFov(33.0F);
        source->SetCullingMask(0x5u);
        // Both cameras hold depth 4 after the copy, yet the list checked at the end still has the
        // copy ahead of the source.
        source->SetDepth(4.0F);
        // An aspect set by hand is copied along with the fact that it was set, which is why the
        // copy no longer counts as implicit.
        source->SetAspect(2.5F);
        copy->SetHDR(false);

        copy->CopyFrom(*source);
        CHECK(!copy->GetHDR());
        CHECK_EQUAL(33.0F, copy->GetFov());
        CHECK_EQUAL(0x5u, copy->GetCullingMask());
        CHECK_EQUAL(4.0F, copy->GetDepth());
        CHECK_EQUAL(2.5F, copy->GetAspect());
        CHECK(!copy->IsAspectImplicit());
        CHECK(TransformOf(*copy).GetPosition() == Vector3f(1, 2, 3));
        CHECK_EQUAL(9u, copy->GetGameObjectPtr()->GetLayer());
        // Copying does not re-sort the copy.
        CHECK_EQUAL("copy source", Names(manager.GetOnscreenCameras()));
    }

    TEST(RenderSetupKeywords_AreTheBuiltInHDRKeywordAndANewGammaKeyword)
    {
        // The HDR keyword has a fixed number and is compared exactly, while the gamma keyword is
        // only held to a lower bound.
        CHECK_EQUAL(28, Camera::GetHDRKeyword());
        CHECK(Camera::GetGammaColorSpaceKeyword() >= 31);
    }

    TEST_FIXTURE(CameraFixture, TemporarySettings_PutBackPathFieldOfViewAndAspect)
    {
        Camera* camera = NewCamera("camera");
        camera->SetRenderingPath(1);
        // Saved while the field of view and aspect are still untouched, so restoring must bring
        // back an implicit aspect and not merely a number.
        const CameraTemporarySettings saved = camera->GetTemporarySettings();
        camera->SetRenderingPath(3);
        camera->SetFov(90.0F);
        camera->SetAspect(4.0F);
        // In a standard perspective matrix this element is 1 / (aspect * tan(fov / 2)), here 1 /
        // (4 * 1) = 0.25. Reading it before the restore also means that a matrix cached now and
        // not refreshed would fail the last check.
        const float changedAspectProjection = camera->GetProjectionMatrix().Get(0, 0);
        camera->SetTemporarySettings(saved);
        CHECK_EQUAL(1, camera->GetRenderingPath());
        CHECK_EQUAL(60.0F, camera->GetFov());
        CHECK(camera->IsAspectImplicit());
        // The projection follows the restored settings.
        CHECK(camera->GetProjectionMatrix().Get(0, 0) != changedAspectProjection);
    }
}
