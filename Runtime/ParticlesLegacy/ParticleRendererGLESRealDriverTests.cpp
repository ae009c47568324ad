/*
 * Runs one particle through the renderer update and the render loop and checks the resulting
 * pixels. The fixture builds a material that outputs vertex colour and an emitter and renderer on
 * one object; the test then adds a particle by hand, marks the renderer for its update and renders
 * a 128 pixel frame. The marking has to come before the frame, since the renderer stays hidden
 * until its update has seen a particle.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include <algorithm>
#include <string>

// A legacy particle in a whole camera frame on the core device over the
// software renderer: the renderer update puts it in the scene, the render
// loop draws the quad it builds.
namespace
{
    struct LegacyParticleFrameFixture : cameratest::SizedFrameFixture<128>
    {
        Norvo::Material* VertexColorMaterial()
        {
            // Culling is off so that the quad's winding cannot decide whether it shows.
            Shader* shader = kit.MakeShader("Shader \"Test/LegacyParticleColor\" { SubShader { " + scenekit::PassUsing(0, "Cull Off") +
                                                " } }",
                                            {scenekit::VertexColorProgramEntry()});
            return kit.MakeMaterial(*shader);
        }

        ParticleEmitter& NewEmitter(Norvo::Material& material)
        {
            Norvo::GameObject& gameObject = NewObject(Vector3f(0, 0, 0));
            std::string error;
            ParticleEmitter* emitter =
                static_cast<ParticleEmitter*>(AddComponent(gameObject, EllipsoidParticleEmitter::kClassID, nullptr, &error));
            ParticleRenderer* renderer = static_cast<ParticleRenderer*>(AddComponent(gameObject, ParticleRenderer::kClassID, nullptr, &error));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Norvo::Material>(&material), 0);
            gameObject.Activate();
            // Emission is stopped so that the frame holds just the particle the test adds.
            emitter->SetEmit(false);
            return *emitter;
        }

        static void OneParticle(ParticleEmitter& emitter, const Vector3f& position, float size)
        {
            Particle p = {};
            p.position = position;
            p.size = size;
            p.energy = p.startEnergy = 1.0F;
            p.color = ColorRGBA32(255, 255, 255, 255);
            emitter.GetParticles().push_back(p);
            // The particle bypasses the emitter's own update, so the box and largest size that the
            // renderer's bounds are computed from must be filled in here too.
            PrivateParticleInfo& info = emitter.GetPrivateInfo();
            info.aabb.Encapsulate(position);
            info.maxParticleSize = size;
            // In world space the position is used as it is, without the object's transform.
            info.useWorldSpace = true;
            static_cast<ParticleRenderer*>(emitter.GetGameObjectPtr()->QueryComponentExactTypeImplementation(ParticleRenderer::kClassID))
                ->UpdateParticleRenderer();
        }
    };
}

SUITE(ParticleRendererGLESRealDriver)
{
    TEST_FIXTURE(LegacyParticleFrameFixture, OneBillboard_CoversTheSquareTheProjectionPredicts_AndNothingElse)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        // At 90 degrees the view is as wide as twice the distance, 20 units at distance 10. The
        // default size limit of a quarter of that, 5 units, leaves the unit particle at full size.
        camera->SetFov(90.0F);
        ParticleEmitter& emitter = NewEmitter(*VertexColorMaterial());
        OneParticle(emitter, Vector3f(0, 0, 10), 1.0F);
        Render(*camera);

        // 20 units across 128 pixels at distance 10: the unit quad spans
        // 6.4 pixels about the centre, from 60.8 to 67.2.
        // A filled square and nothing beside it.
        CheckOnlyLitBox(61, 66, 61, 66);
        CHECK_PIXEL(ColorRGBA32(255, 255, 255, 255), At(64, 64));
        CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(58, 64));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
