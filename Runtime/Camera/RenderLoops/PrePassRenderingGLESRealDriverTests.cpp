#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Camera/testing/PrePassKitGLES.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Whole camera frames of the light pre-pass (rendering path 2) and of the
// camera depth textures on the core device over the software renderer,
// against the forward frames of the same scenes or the test shaders'
// formulas.
namespace
{
    using cameratest::Bytes;
    using cameratest::ColorName;
    using Lit = scenekit::SceneKitGLES::LambertOptions;

    const int kSize = cameratest::FrameFixture::kSize;
    const int kLeftOutLayer = 9;

    // The pre-pass rounds light once more than the forward path: into its
    // eight-bit light buffer, besides the target.
    bool NearColor3(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        return std::abs(expected.r - actual.r) <= 3 && std::abs(expected.g - actual.g) <= 3 &&
               std::abs(expected.b - actual.b) <= 3;
    }

#define CHECK_PREPASS_PIXEL(expected, actual)                                                                          \
    CHECK_EQUAL(cameratest::Text(expected), NearColor3(expected, actual) ? cameratest::Text(expected) : cameratest::Text(actual))

    Quaternionf LookAlong(const Vector3f& forward)
    {
        Quaternionf rotation = Quaternionf::identity();
        CHECK(LookRotationToQuaternion(Normalize(forward), Vector3f(0, 1, 0), &rotation));
        return rotation;
    }

    ColorRGBA32 PixelOf(const std::vector<uint8_t>& frame, int x, int y)
    {
        const uint8_t* p = &frame[(y * kSize + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    int LargestChannelDifference(const ColorRGBA32& a, const ColorRGBA32& b)
    {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }

    // A pixel on an edge of the reference frame (a silhouette, a shadow
    // boundary) may fall either way in another frame that rebuilds positions
    // differently; only pixels whose neighbours match them are compared.
    bool OnAnEdge(const std::vector<uint8_t>& frame, int x, int y)
    {
        const ColorRGBA32 centre = PixelOf(frame, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int nx = std::clamp(x + dx, 0, kSize - 1), ny = std::clamp(y + dy, 0, kSize - 1);
                if (LargestChannelDifference(centre, PixelOf(frame, nx, ny)) > 12)
                    return true;
            }
        return false;
    }

    struct FrameComparison
    {
        int compared = 0;
        int differing = 0;
        std::string firstDifference;
    };

    FrameComparison CompareFrames(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& frame, bool skipEdges)
    {
        FrameComparison result;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                if (skipEdges && OnAnEdge(reference, x, y))
                    continue;
                ++result.compared;
                const ColorRGBA32 expected = PixelOf(reference, x, y), actual = PixelOf(frame, x, y);
                if (NearColor3(expected, actual))
                    continue;
                if (result.differing++ == 0)
                    result.firstDifference = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                             cameratest::Text(expected) + " vs " + cameratest::Text(actual);
            }
        return result;
    }

    // Lights of the pre-pass path need the graphics settings' lighting
    // shader, the hidden shaders and the built-in light meshes.
    struct PrePassFrameFixture : cameratest::FrameFixture
    {
        PrePassFrameFixture()
            : savedGraphics(GetManagerPtrFromContext(ManagerContext::kGraphicsSettings)), prePass(kit)
        {
            graphics = NewTestObject<GraphicsSettings>(true);
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphics);
            quality->SetPixelLightCount(8);
            if (device == nullptr)
                return;
            prePass.UseLightingShader(*graphics);
            prePass.RegisterHiddenShaders();
            prePass.RegisterLightMeshes();
        }

        ~PrePassFrameFixture() override { SetManagerPtrInContext(ManagerContext::kGraphicsSettings, savedGraphics); }

        // Renders by the path (the pre-pass needs a perspective camera). The
        // screen starts magenta, so a frame that never reaches it shows;
        // afterwards every temporary of the render is back in the pool.
        std::vector<uint8_t> RenderFrame(Camera& camera, int path)
        {
            camera.SetRenderingPath(path);
            CHECK_EQUAL(path, camera.CalculateRenderingPath());
            RenderTexture::SetActiveBackBuffer();
            device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 1, 1), 1.0F, 0);
            Render(camera);
            CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
            return pixels;
        }

        Norvo::Material* Colored(Norvo::Material* material, const ColorRGBAf& albedo)
        {
            material->SetColor(ColorName(), albedo);
            return material;
        }

        Object* savedGraphics;
        GraphicsSettings* graphics = nullptr;
        prepasskit::PrePassKitGLES prePass;
    };

    // The point on the plane z = depth that the perspective frame camera
    // (60 degrees, square) shows at the pixel's centre.
    Vector3f PlanePointAt(float x, float y, float depth)
    {
        const float scale = depth * std::tan(0.5235988F) / (kSize * 0.5F);
        return Vector3f((x + 0.5F - kSize * 0.5F) * scale, (y + 0.5F - kSize * 0.5F) * scale, depth);
    }

    float PointLightTerm(const Vector3f& lightPosition, float range, const Vector3f& point, const Vector3f& normal)
    {
        const Vector3f toLight = lightPosition - point;
        return std::max(0.0F, Dot(normal, Normalize(toLight))) *
               std::max(0.0F, 1.0F - SqrMagnitude(toLight) / (range * range));
    }

    struct LightTerm
    {
        ColorRGBAf color;
        float factor;
    };

    ColorRGBA32 Lambert(const ColorRGBAf& albedo, const ColorRGBAf& ambient, const ColorRGBAf& light, float term)
    {
        return Bytes(albedo.r * (ambient.r + light.r * term), albedo.g * (ambient.g + light.g * term),
                     albedo.b * (ambient.b + light.b * term));
    }

    // Boxes of a scene, for working out what the camera sees at a point of
    // the view and whether the light reaches it; flat ones are receivers.
    struct Box
    {
        Vector3f minimum;
        Vector3f maximum;
        bool receives;
    };

    // Distance along the ray to the box, or -1, with the face's normal.
    float HitBox(const Box& box, const Vector3f& origin, const Vector3f& direction, Vector3f* normal)
    {
        float nearest = -1e30F, farthest = 1e30F;
        int axisHit = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(direction[axis]) < 1e-8F)
            {
                if (origin[axis] < box.minimum[axis] || origin[axis] > box.maximum[axis])
                    return -1.0F;
                continue;
            }
            float t0 = (box.minimum[axis] - origin[axis]) / direction[axis];
            float t1 = (box.maximum[axis] - origin[axis]) / direction[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > nearest)
            {
                nearest = t0;
                axisHit = axis;
            }
            farthest = std::min(farthest, t1);
        }
        if (nearest > farthest || nearest <= 1e-4F)
            return -1.0F;
        if (normal != nullptr)
        {
            *normal = Vector3f(0, 0, 0);
            (*normal)[axisHit] = direction[axisHit] > 0.0F ? -1.0F : 1.0F;
        }
        return nearest;
    }

    // What the camera at the origin sees through (x, y) of the view:
    // index of the box (or -1), and whether the light shining along
    // lightDirection is blocked there.
    struct Sight
    {
        int box = -1;
        bool shadowed = false;
        Vector3f point;
        Vector3f normal;
        bool operator==(const Sight& other) const { return box == other.box && shadowed == other.shadowed; }
    };

    Sight Look(const std::vector<Box>& boxes, float x, float y, const Vector3f& lightDirection)
    {
        const Vector3f direction = Normalize(PlanePointAt(x, y, 1.0F));
        Sight sight;
        float nearest = 1e30F;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            Vector3f normal;
            const float t = HitBox(boxes[i], Vector3f(0, 0, 0), direction, &normal);
            if (t > 0.0F && t < nearest)
            {
                nearest = t;
                sight.box = int(i);
                sight.normal = normal;
            }
        }
        if (sight.box < 0)
            return sight;
        sight.point = direction * nearest;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (int(i) != sight.box && HitBox(boxes[i], sight.point, -lightDirection, nullptr) > 0.0F)
                sight.shadowed = true;
        return sight;
    }

    // The same sight over the pixel and a margin around it, or none.
    bool SteadySight(const std::vector<Box>& boxes, int x, int y, const Vector3f& lightDirection, Sight& sight)
    {
        sight = Look(boxes, float(x), float(y), lightDirection);
        for (float dy : {-1.0F, 0.0F, 1.0F})
            for (float dx : {-1.0F, 0.0F, 1.0F})
                if (!(Look(boxes, x + dx, y + dy, lightDirection) == sight))
                    return false;
        return sight.box >= 0;
    }

    Box BoxAround(const Vector3f& centre, const Vector3f& size, bool receives)
    {
        return {centre - size * 0.5F, centre + size * 0.5F, receives};
    }
}

SUITE(PrePassRenderingGLESRealDriver)
{
    // Directional, point and spot lights (one point light holds the camera)
    // over a sphere and a back plane: the pre-pass materials under path 2
    // give the forward materials' frame, also with the sphere left to the
    // forward loop.
    TEST_FIXTURE(PrePassFrameFixture, DirectionalPointAndSpotLights_PrePassFrameMatchesTheForwardOne)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBAf ambient(0.1F, 0.08F, 0.06F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        Camera& camera = *NewFrameCamera(false);
        const ColorRGBAf directionalColor(0.25F, 0.2F, 0.15F, 1.0F), smallColor(0.35F, 0.2F, 0.1F, 1.0F);
        const ColorRGBAf largeColor(0.2F, 0.2F, 0.25F, 1.0F), spotColor(0.1F, 0.3F, 0.35F, 1.0F);
        const Vector3f directionalForward = Normalize(Vector3f(0.3F, -0.4F, 1.0F));
        const Vector3f smallPosition(-1.4F, 1.3F, 4.0F), largePosition(0.3F, -0.3F, 4.6F), spotPosition(1.5F, -1.2F, 4.5F);
        NewLight(kLightDirectional, directionalColor, Vector3f(0, 3, 0), LookAlong(directionalForward));
        NewLight(kLightPoint, smallColor, smallPosition, Quaternionf::identity(), 2.5F);
        // This one holds the camera.
        NewLight(kLightPoint, largeColor, largePosition, Quaternionf::identity(), 5.5F);
        // The spot reaches only the plane, all within its pyramid, where
        // both paths light the same points.
        Light& spot = NewLight(kLightSpot, spotColor, spotPosition, LookAlong(Vector3f(0, 0, 1)), 2.0F);
        spot.GetWritableLightData().m_SpotAngle = 90.0F;
        spot.Precalc();

        const ColorRGBAf planeColor(0.9F, 0.8F, 0.7F, 1.0F), sphereColor(0.7F, 0.9F, 0.8F, 1.0F);
        Norvo::Material* forwardSphere = Colored(kit.Lambert(Lit{.forwardAdd = true}), sphereColor);
        MeshRenderer& plane = NewRenderer(*kit.Plane(), *Colored(kit.Lambert(Lit{.forwardAdd = true}), planeColor),
                                          Vector3f(0, 0, 6), Vector3f(20, 20, 1));
        MeshRenderer& sphere = NewRenderer(*kit.Sphere(32, 64), *forwardSphere, Vector3f(-0.6F, 0.6F, 4.5F),
                                           Vector3f(0.6F, 0.6F, 0.6F));
        const std::vector<uint8_t> forward = RenderFrame(camera, kRenderPathForward);

        // Without forward passes nothing would show unless path 2 draws it.
        // A forward-only sphere is left over and drawn forward after the
        // path, over its depth.
        plane.SetMaterial(PPtr<Norvo::Material>(Colored(prePass.Lambert(), planeColor)), 0);
        Norvo::Material* prePassSphere = Colored(prePass.Lambert(), sphereColor);
        for (Norvo::Material* sphereMaterial : {prePassSphere, forwardSphere})
        {
            sphere.SetMaterial(PPtr<Norvo::Material>(sphereMaterial), 0);
            const FrameComparison comparison = CompareFrames(forward, RenderFrame(camera, kRenderPathPrePass), false);
            CHECK_EQUAL(kSize * kSize, comparison.compared);
            CHECK_EQUAL(0, comparison.differing);
            if (comparison.differing != 0)
                CHECK_EQUAL("", comparison.firstDifference + " and " + std::to_string(comparison.differing - 1) + " more");
        }
        // The forward frame is the test shaders' formula, each light seen:
        // the corners, the spot's pool and the small point light's.
        const Vector3f normal(0, 0, -1);
        for (const auto& pixel : {std::make_pair(2, 2), std::make_pair(60, 60), std::make_pair(46, 21), std::make_pair(12, 50)})
        {
            const Vector3f p = PlanePointAt(float(pixel.first), float(pixel.second), 6.0F);
            float light[3] = {};
            for (const LightTerm& term : {LightTerm{directionalColor, std::max(0.0F, Dot(normal, -directionalForward))},
                                          LightTerm{smallColor, PointLightTerm(smallPosition, 2.5F, p, normal)},
                                          LightTerm{largeColor, PointLightTerm(largePosition, 5.5F, p, normal)},
                                          LightTerm{spotColor, PointLightTerm(spotPosition, 2.0F, p, normal)}})
                for (int c = 0; c < 3; ++c)
                    light[c] += term.color.GetPtr()[c] * term.factor;
            CHECK_PIXEL(Bytes(planeColor.r * (ambient.r + light[0]), planeColor.g * (ambient.g + light[1]),
                              planeColor.b * (ambient.b + light[2])),
                        PixelOf(forward, pixel.first, pixel.second));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // Lighting layers are stencil bits: a light that leaves out a layer
    // lights nothing of it, while the other light still does.
    TEST_FIXTURE(PrePassFrameFixture, LightLeavingOutALayer_LeavesItsObjectsUnlit_OthersLightThem)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBAf ambient(0.2F, 0.2F, 0.2F, 1.0F), albedo(0.8F, 0.9F, 1.0F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const float depth = 5.0F, range = 3.0F;
        const Vector3f pointPosition(0.2F, 0.1F, 3.5F), toSun = Normalize(Vector3f(0.3F, 0.2F, -1.0F));
        const ColorRGBAf pointColor(0.5F, 0.3F, 0.2F, 1.0F), sunColor(0.2F, 0.3F, 0.4F, 1.0F);
        struct Case
        {
            bool pointLeavesOut;
        };
        const Case cases[] = {{true}, {false}};
        Camera& camera = *NewFrameCamera(false);
        for (const Case& c : cases)
        {
            Light& point = NewLight(kLightPoint, pointColor, pointPosition, Quaternionf::identity(), range);
            Light& sun = NewLight(kLightDirectional, sunColor, Vector3f(0, 0, 0), LookAlong(-toSun));
            Light& leaving = c.pointLeavesOut ? point : sun;
            leaving.GetWritableLightData().m_CullingMask = ~(1u << kLeftOutLayer);
            leaving.Precalc();
            NewRenderer(*kit.Plane(), *Colored(prePass.Lambert(), albedo), Vector3f(-0.9F, 0, depth), Vector3f(1.6F, 3, 1));
            MeshRenderer& right =
                NewRenderer(*kit.Plane(), *Colored(prePass.Lambert(), albedo), Vector3f(0.9F, 0, depth), Vector3f(1.6F, 3, 1));
            right.GetGameObjectPtr()->SetLayer(kLeftOutLayer);
            RenderFrame(camera, kRenderPathPrePass);

            const Vector3f normal(0, 0, -1);
            for (int x : {14, 20, 26, 38, 44, 50})
                for (int y : {20, 32, 44})
                {
                    const Vector3f p = PlanePointAt(float(x), float(y), depth);
                    const bool leftOut = p.x > 0.0F;
                    const float pointTerm = leftOut && c.pointLeavesOut ? 0.0F : PointLightTerm(pointPosition, range, p, normal);
                    const float sunTerm = leftOut && !c.pointLeavesOut ? 0.0F : std::max(0.0F, Dot(normal, toSun));
                    const ColorRGBA32 expected = Bytes(albedo.r * (ambient.r + pointColor.r * pointTerm + sunColor.r * sunTerm),
                                                       albedo.g * (ambient.g + pointColor.g * pointTerm + sunColor.g * sunTerm),
                                                       albedo.b * (ambient.b + pointColor.b * pointTerm + sunColor.b * sunTerm));
                    CHECK_PREPASS_PIXEL(expected, At(x, y));
                }
            DestroySceneObjects();
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // A spot behind a cube throws its shadow on the back plane: the
    // pre-pass light reads the same shadow map as the forward pass does.
    TEST_FIXTURE(PrePassFrameFixture, SpotShadow_PrePassFrameMatchesTheForwardOne)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        quality->SetShadowDistance(20.0F);
        quality->SetShadowCascades(1);
        const ColorRGBAf ambient(0.2F, 0.2F, 0.3F, 1.0F), lightColor(0.6F, 0.5F, 0.4F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const float planeDepth = 6.0F, range = 10.0F;
        const Vector3f spotPosition(1.5F, 0, 0);
        Camera& camera = *NewFrameCamera(false);
        Light& spot = NewLight(kLightSpot, lightColor, spotPosition, LookAlong(Vector3f(0, 0, 1)), range);
        spot.GetWritableLightData().m_SpotAngle = 90.0F;
        spot.Precalc();
        spot.SetShadowType(1);
        Lit receiver;
        receiver.forwardAdd = true;
        receiver.receiveShadows = true;
        Lit caster = receiver;
        caster.castShadows = true;
        MeshRenderer& plane = NewRenderer(*kit.Plane(), *kit.Lambert(receiver), Vector3f(0, 0, planeDepth), Vector3f(20, 20, 1));
        MeshRenderer& cube = NewRenderer(*kit.Cube(), *kit.Lambert(caster), Vector3f(spotPosition.x, 0, 3));
        const std::vector<uint8_t> forward = RenderFrame(camera, kRenderPathForward);

        plane.SetMaterial(PPtr<Norvo::Material>(prePass.Lambert()), 0);
        cube.SetMaterial(PPtr<Norvo::Material>(prePass.Lambert(true)), 0);
        const std::vector<uint8_t> prePassFrame = RenderFrame(camera, kRenderPathPrePass);

        const FrameComparison comparison = CompareFrames(forward, prePassFrame, true);
        CHECK(comparison.compared > kSize * kSize / 2);
        CHECK_EQUAL(0, comparison.differing);
        if (comparison.differing != 0)
            CHECK_EQUAL("", comparison.firstDifference + " and " + std::to_string(comparison.differing - 1) + " more");
        // In the cube's shadow the plane has ambient only; beside it, the spot's light.
        const Vector3f open = PlanePointAt(22.0F, 32.0F, planeDepth);
        CHECK_PREPASS_PIXEL(Bytes(ambient.r, ambient.g, ambient.b), PixelOf(prePassFrame, 41, 32));
        CHECK_PREPASS_PIXEL(Lambert(ColorRGBAf(1, 1, 1, 1), ambient, lightColor,
                                    PointLightTerm(spotPosition, range, open, Vector3f(0, 0, -1))),
                            PixelOf(prePassFrame, 22, 32));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // The forward camera's depth texture, shown by a probe drawn after the
    // opaque objects, holds the depth buffer's value of a quad at a known
    // distance and the cleared far value around it.
    TEST_FIXTURE(PrePassFrameFixture, ForwardCameraDepthTexture_HoldsTheQuadsDepth)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        struct Case
        {
            bool orthographic;
            float distance;
        };
        const Case cases[] = {{false, 1.0F}, {false, 5.0F}, {false, 40.0F}, {true, 5.0F}};
        const float nearPlane = 0.3F, farPlane = 100.0F;
        Camera& camera = *NewFrameCamera(false);
        camera.SetDepthTextureMode(Camera::kDepthTexDepthBit);
        for (const Case& c : cases)
        {
            camera.SetOrthographic(c.orthographic);
            // The quad covers the middle half of the view.
            const float halfView = c.orthographic ? 1.0F : c.distance * std::tan(0.5235988F);
            NewRenderer(*kit.Plane(), *kit.Lambert(Lit{.castShadows = true}), Vector3f(0, 0, c.distance),
                        Vector3f(halfView, halfView, 1));
            NewRenderer(*kit.Plane(), *prePass.TextureProbe("_CameraDepthTexture", true), Vector3f(0, 0, 0.5F),
                        Vector3f(10, 10, 1));
            Render(camera);
            const float expected = c.orthographic ? (c.distance - nearPlane) / (farPlane - nearPlane)
                                                  : farPlane * (c.distance - nearPlane) / (c.distance * (farPlane - nearPlane));
            for (int i : {20, 32, 43})
            {
                CHECK_CLOSE(expected, prepasskit::DecodeProbeDepth(At(i, 32)), 2e-5F);
                CHECK_CLOSE(expected, prepasskit::DecodeProbeDepth(At(32, i)), 2e-5F);
            }
            for (int i : {3, 60})
                CHECK_CLOSE(1.0F, prepasskit::DecodeProbeDepth(At(i, i)), 1e-5F);
            DestroySceneObjects();
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // The depth-normals texture: a forward camera draws it with the
    // depth-normals shader by "RenderType", the pre-pass combines it from its
    // depth and normals buffers; a probe after the opaque objects shows both.
    TEST_FIXTURE(PrePassFrameFixture, DepthNormalsTexture_PrePassCombineMatchesTheForwardReplacementPass)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera& camera = *NewFrameCamera(false);
        camera.SetDepthTextureMode(Camera::kDepthTexDepthNormalsBit);
        NewLight(kLightDirectional, ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F), Vector3f(0, 0, 0), LookAlong(Vector3f(0, 0, 1)));
        MeshRenderer& plane = NewRenderer(*kit.Plane(), *kit.Lambert({}), Vector3f(0.5F, 0, 6), Vector3f(5, 5, 1));
        MeshRenderer& sphere = NewRenderer(*kit.Sphere(32, 64), *kit.Lambert({}), Vector3f(-0.4F, 0.3F, 4.0F));
        NewRenderer(*kit.Plane(), *prePass.TextureProbe("_CameraDepthNormalsTexture", false), Vector3f(0, 0, 0.5F),
                    Vector3f(10, 10, 1));
        const std::vector<uint8_t> forward = RenderFrame(camera, kRenderPathForward);
        plane.SetMaterial(PPtr<Norvo::Material>(prePass.Lambert()), 0);
        sphere.SetMaterial(PPtr<Norvo::Material>(prePass.Lambert()), 0);
        const std::vector<uint8_t> prePassFrame = RenderFrame(camera, kRenderPathPrePass);

        int differing = 0;
        std::string first;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const ColorRGBA32 a = PixelOf(forward, x, y), b = PixelOf(prePassFrame, x, y);
                // The pre-pass normal went through its eight-bit buffer first.
                const bool same = std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 &&
                                  std::fabs(prepasskit::DecodeDepthNormalDepth(a) - prepasskit::DecodeDepthNormalDepth(b)) <= 2e-5F;
                if (!same && differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + cameratest::Text(a) + "/" +
                            std::to_string(a.a) + " vs " + cameratest::Text(b) + "/" + std::to_string(b.a);
            }
        CHECK_EQUAL("", first);
        CHECK_EQUAL(0, differing);
        // The plane faces the camera six units away; nothing is cleared to "far".
        CHECK_CLOSE(0.06F, prepasskit::DecodeDepthNormalDepth(PixelOf(forward, 56, 32)), 2e-5F);
        CHECK(std::abs(PixelOf(forward, 56, 32).r - 128) <= 1 && std::abs(PixelOf(forward, 56, 32).g - 128) <= 1);
        CHECK_CLOSE(1.0F + 1.0F / 255.0F, prepasskit::DecodeDepthNormalDepth(PixelOf(prePassFrame, 1, 1)), 1e-5F);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // Two cascades collected into a screen-space map, by split spheres and
    // by view depth: a near and a far receiver each in the shadow of its own
    // cube, forward (screen-space shadows on), pre-pass, and pre-pass with
    // the receivers left to the forward loop.
    TEST_FIXTURE(PrePassFrameFixture, TwoCascadeScreenSpaceDirectionalShadow_InBothPathsBothFitsAndForLeftovers)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        graphics->GetShaderSettings().useScreenSpaceShadows = true;
        quality->SetShadowDistance(20.0F);
        quality->SetShadowCascades(2);
        REQUIRE CHECK_EQUAL(2, ChooseShadowCascadeCount(kLightDirectional, false, UseScreenSpaceShadows(), 2));
        const ColorRGBAf ambient(0.2F, 0.2F, 0.3F, 1.0F), lightColor(0.6F, 0.5F, 0.4F, 1.0F);
        const ColorRGBAf albedo(1.0F, 1.0F, 1.0F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const Vector3f lightDirection = Normalize(Vector3f(-0.5F, -0.6F, 1.0F));
        // Receivers: a near plane (cascade 0) and a far one (cascade 1),
        // each shadowed by a cube.
        const std::vector<Box> boxes = {
            BoxAround(Vector3f(-1.25F, 0, 4.0F), Vector3f(2.6F, 5.0F, 0.0F), true),
            BoxAround(Vector3f(4.0F, 0, 14.0F), Vector3f(9.0F, 16.0F, 0.0F), true),
            BoxAround(Vector3f(-0.8F, 0.6F, 3.0F), Vector3f(0.6F, 0.6F, 0.6F), false),
            BoxAround(Vector3f(3.0F, 1.5F, 11.0F), Vector3f(1.0F, 1.0F, 1.0F), false),
        };
        struct Case
        {
            int path;
            int projection;
            // Forward-only receivers under path 2: added to its depth before
            // the collection, they read the mask the lighting cached.
            bool leftoverReceivers;
        };
        const Case cases[] = {{kRenderPathForward, 1, false}, {kRenderPathForward, 0, false}, {kRenderPathPrePass, 1, false},
                              {kRenderPathPrePass, 0, false}, {kRenderPathPrePass, 1, true}};
        Camera& camera = *NewFrameCamera(false);
        for (const Case& c : cases)
        {
            quality->SetShadowProjection(c.projection);
            Light& light = NewLight(kLightDirectional, lightColor, Vector3f(0, 0, 0), LookAlong(lightDirection));
            light.SetShadowType(1);
            // The finest map: at the default level a 64-pixel view gets 32 texels.
            light.GetWritableLightData().m_Shadows.m_Resolution = 3;
            light.Precalc();
            const bool forward = c.path == kRenderPathForward;
            const bool forwardReceivers = forward || c.leftoverReceivers;
            // Everything casts: the forward camera's depth texture, which the
            // collection reads, holds only what has a caster pass.
            Lit receiver;
            receiver.receiveShadows = true;
            receiver.screenSpaceShadows = true;
            receiver.castShadows = true;
            for (const Box& box : boxes)
            {
                Norvo::Material* material = box.receives ? (forwardReceivers ? kit.Lambert(receiver) : prePass.Lambert(true))
                                                         : (forward ? kit.Lambert(Lit{.castShadows = true}) : prePass.Lambert(true));
                const Vector3f size = box.maximum - box.minimum;
                if (box.receives)
                    NewRenderer(*kit.Plane(), *material, (box.minimum + box.maximum) * 0.5F, Vector3f(size.x, size.y, 1));
                else
                    NewRenderer(*kit.Cube(), *material, (box.minimum + box.maximum) * 0.5F, size);
            }
            RenderFrame(camera, c.path);

            int shadowedPixels[2] = {}, litPixels[2] = {};
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    Sight sight;
                    if (!SteadySight(boxes, x, y, lightDirection, sight) || !boxes[sight.box].receives)
                        continue;
                    const float term = sight.shadowed ? 0.0F : std::max(0.0F, Dot(sight.normal, -lightDirection));
                    CHECK_PREPASS_PIXEL(Lambert(albedo, ambient, lightColor, term), At(x, y));
                    ++(sight.shadowed ? shadowedPixels : litPixels)[sight.box];
                }
            for (int receiver = 0; receiver < 2; ++receiver)
            {
                CHECK(shadowedPixels[receiver] > 4);
                CHECK(litPixels[receiver] > 20);
            }
            DestroySceneObjects();
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
