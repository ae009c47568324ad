/*
 * Draws one particle through a full camera frame and compares the pixels with a projection worked
 * out by hand. The fixture gives the system an unlit material, then OneParticle writes a live
 * particle straight into the store instead of emitting it, so its place, size and colour are
 * exact. Only then does the test render, check which box is lit and ask the driver for errors.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include <string>

// A particle system in a whole camera frame on the core device over the
// software renderer: culling schedules its geometry job, the render loop
// draws the quad it wrote.
namespace
{
    struct ParticleFrameFixture : cameratest::SizedFrameFixture<128>
    {
        // Unlit, painting the vertex colour.
        Norvo::Material* VertexColorMaterial()
        {
            Shader* shader = kit.MakeShader("Shader \"Test/ParticleColor\" { SubShader { " + scenekit::PassUsing(0, "Cull Off") + " } }",
                                            {scenekit::VertexColorProgramEntry()});
            return kit.MakeMaterial(*shader);
        }

        ParticleSystem& NewSystem(Norvo::Material& material)
        {
            Norvo::GameObject& gameObject = NewObject(Vector3f(0, 0, 0));
            std::string error;
            ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(gameObject, ParticleSystem::kClassID, nullptr, &error));
            ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(*system));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Norvo::Material>(&material), 0);
            gameObject.Activate();
            return *system;
        }

        // size is the edge length of the quad. The store is resized first, since the writes below
        // need index 0 to exist.
        static void OneParticle(ParticleSystem& system, const Vector3f& position, float size)
        {
            ParticleSystemParticles& particles = system.GetParticles();
            particles.array_resize(1);
            particles.position[0] = position;
            particles.velocity[0] = particles.animatedVelocity[0] = Vector3f(0, 0, 0);
            particles.rotation[2][0] = 0.0F;
            particles.size[0] = size;
            particles.color[0] = ColorRGBA32(255, 255, 255, 255);
            particles.agePercent[0] = 0.0F;
            particles.randomSeed[0] = 1;
            // With unit scale and moveWithTransform set, the position counts in the object's own
            // space. The object was made at the origin, so it is the world position too.
            system.GetState().emitterScale = Vector3f(1, 1, 1);
            system.GetReadOnlyState().moveWithTransform = true;
            // The bounds are handed over as well, because nothing else here computes them. The
            // second vector is a half size: for size 1 the box reaches 1 unit each way, where the
            // quad needs 0.5.
            ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
            renderer->Update(AABB(position, Vector3f(size, size, size)));
        }
    };
}

SUITE(ParticleSystemRendererGLESRealDriver)
{
    TEST_FIXTURE(ParticleFrameFixture, OneBillboard_CoversTheSquareTheProjectionPredicts_AndNothingElse)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        camera->SetFov(90.0F);
        ParticleSystem& system = NewSystem(*VertexColorMaterial());
        OneParticle(system, Vector3f(0, 0, 10), 1.0F);
        Render(*camera);

        // 20 units across 128 pixels at distance 10: the unit quad spans
        // 6.4 pixels about the centre, from 60.8 to 67.2.
        // A filled square and nothing beside it.
        CheckOnlyLitBox(61, 66, 61, 66);
        // A pixel lights when its centre is covered: 60.5 falls short of 60.8 and 67.5 is past
        // 67.2, which leaves 61 to 66 on both axes.
        CHECK_PIXEL(ColorRGBA32(255, 255, 255, 255), At(64, 64));
        CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(58, 64));
        CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(64, 69));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
