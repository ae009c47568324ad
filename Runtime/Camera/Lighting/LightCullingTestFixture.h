/*
 * Builds a small scene and runs light culling on it from start to finish. NewLight and Aim write
 * the light records, CullData derives the shadow data from the camera, and Build feeds both
 * through the search, the culling job and the final lists in ActiveLights. The constructor changes
 * the global shadow distance, which the destructor puts back.
 */
#pragma once
// For tests: a camera at the origin looking down +z with lights the test
// places, and the light sequence the camera's culling runs.
#include "Runtime/Camera/ActiveLightCulling.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightTestSupport.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include <string>
#include <vector>

namespace lightculltest
{
    using cameratest::CameraFixture;

    // A camera at the origin looking down +z: near 0.5, far 100, 60 degrees.
    struct ActiveLightFixture : CameraFixture
    {
        ActiveLightFixture()
        {
            screen.width = 200;
            screen.height = 200;
            camera = NewCamera("camera");
            camera->SetNear(0.5f);
            camera->SetFar(100.0f);
            camera->SetFov(60.0f);
            QualitySettings& quality = GetQualitySettings();
            // Saved before the override below, because the quality settings are global and outlive
            // the fixture.
            savedShadowDistance = quality.GetCurrent().shadowDistance;
            quality.SetShadowDistance(20.0f);
        }
        ~ActiveLightFixture() override
        {
            // Runs while the base fixture still exists, as a derived destructor's body precedes
            // the base's teardown.
            DestroyLights();
            GetQualitySettings().SetShadowDistance(savedShadowDistance);
        }

        Light* NewLight(LightType type, const Vector3f& position, float range = 2.0f)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            // The instance ID is kept instead of a pointer, so a test may destroy the object
            // itself without leaving a dangling entry.
            lightObjects.push_back(gameObject->GetInstanceID());
            Light* light = lighttest::AddActiveLight(*gameObject, type, position);
            SharedLightData& data = light->GetWritableLightData();
            data.m_Range = range;
            // The range is written straight into the record, bypassing Precalc, so the spot values
            // are refreshed by hand.
            data.UpdateSpotAngleValues();
            return light;
        }

        // Turns the light so that it shines along direction.
        static void Aim(Light* light, const Vector3f& direction)
        {
            Transform* transform = static_cast<Transform*>(light->GetGameObjectPtr()->QueryComponentTransform());
            transform->SetRotation(FromToQuaternionSafe(Vector3f(0.0f, 0.0f, 1.0f), Normalize(direction)));
            // Copies the new rotation into the light's record. It takes effect only because the
            // light has been added to its manager; otherwise TransformChanged returns early.
            light->TransformChanged();
        }

        void DestroyLights()
        {
            for (int instanceID : lightObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            lightObjects.clear();
        }

        // Recomputed on each call into the same member, so a reference from an earlier call shows
        // the new values.
        const ShadowCullData& CullData()
        {
            SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, cullData);
            return cullData;
        }

        // The whole sequence the camera's culling runs for its lights.
        void Build(ActiveLights& active)
        {
            const ShadowCullData& data = CullData();
            camera->CalculateCullingParameters(scene);
            dynamic_array<const Light*> dirLights(kMemTempAlloc), localLights(kMemTempAlloc);
            dynamic_array<uint32_t> shadowFlags(kMemTempAlloc);
            // Fills the local lights together with their spheres and shadow flags; the later steps
            // match these by index, so none may be reordered alone.
            FindActiveLights(dirLights, localLights, active.localLightSpheres, shadowFlags, data);
            AddDirectionalLights(dirLights.data(), dirLights.size(), active);
            const int count = int(localLights.size());
            IndexList visible, offScreen;
            InitIndexList(visible, count);
            InitIndexList(offScreen, count);
            dynamic_array<float> fades(kMemTempAlloc);
            // Fades and infos get one entry per local light up front, so the culling job has a
            // place for each result.
            fades.resize_initialized(size_t(count));
            dynamic_array<LightScreenInfo> infos(kMemTempAlloc);
            infos.resize_initialized(size_t(count));
            JobFence fence;
            CullLocalLights(fence, JobFence(), scene, active.localLightSpheres, shadowFlags, visible, offScreen, fades,
                            infos, localLights.data(), data);
            // The job has to finish before its results are read below, and before the local arrays
            // it works on go out of scope.
            SyncFence(fence);
            AddActiveLocalLights(data, localLights.data(), active.localLightSpheres.data(), visible, fades.data(),
                                 offScreen, active, infos.data());
            // Index lists are released by hand, unlike the arrays, which free themselves.
            DestroyIndexList(visible);
            DestroyIndexList(offScreen);
        }

        // Borrowed without adding a reference. A write to the light may move it to another record
        // while this one is shared, so compare or use the pointer promptly.
        static const SharedLightData* RecordOf(const Light* light) { return &light->GetLightData(); }

        Camera* camera = nullptr;
        ShadowCullData cullData;
        SceneCullingParameters scene;
        float savedShadowDistance = 0.0f;
        std::vector<int> lightObjects;
    };

}
