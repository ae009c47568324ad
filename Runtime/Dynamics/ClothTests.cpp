/*
 * Checks the cloth end to end on a small grid: creation, setter limits, the simulated result, its
 * colliders, its constraints and the bounds it reports. The fixture plays the renderer by owning
 * the vertex buffer: a frame hands the buffer over, steps the clothing scene and finds the
 * simulated positions written back into the same memory. Tests that simulate several frames
 * therefore refill the buffer from the rest positions before each hand-over. Runs are compared by
 * a hash of the buffer, so repeated or threaded runs must end at the same positions.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/Cloth.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/StateHash.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/testing/RecordedFrames.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>
#include <vector>

namespace
{
    const float kOff = 3.4028235e38F;

    // A cloth on a flat 10 x 10 grid (0.1 apart in x and z) of a skinned
    // renderer; the test plays the renderer's part with its own buffer.
    struct ClothFixture : physicstest::ScopedPhysicsServices, TestFixtureBase
    {
        // The world is marked as playing because SetUpSkinnedBuffers otherwise teleports the
        // particles onto the skin at each hand-over, and the cloth could never hang. The fixed
        // frame time makes runs repeatable.
        ClothFixture() : savedPlaying(IsWorldPlaying())
        {
            SetIsWorldPlaying(true);
            GetTimeManager().SetDeltaTimeHack(1.0F / 60.0F);
            std::vector<uint32_t> indices;
            for (int row = 0; row < 10; ++row)
                for (int column = 0; column < 10; ++column)
                    rest.push_back(Vector3f(column * 0.1F, 0.0F, row * 0.1F));
            for (int row = 0; row < 9; ++row)
            {
                for (int column = 0; column < 9; ++column)
                {
                    // The corner at this row and column, with a + 10 being its neighbour in the
                    // next row. The first quad gives the triangles 0, 10, 1 and 1, 10, 11, and
                    // both have normals along +y.
                    const uint32_t a = uint32_t(row * 10 + column);
                    const uint32_t quad[6] = {a, a + 10, a + 1, a + 1, a + 10, a + 11};
                    indices.insert(indices.end(), quad, quad + 6);
                }
            }
            mesh = NewTestObject<Mesh>(true);
            mesh->SetVertices(rest.data(), uint32_t(rest.size()));
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
            buffer = rest;
        }
        ~ClothFixture() override
        {
            for (int id : objects)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
            CleanupClothingScene();
            SetIsWorldPlaying(savedPlaying);
        }

        Norvo::GameObject& NewObject(const char* name, const char* first, const char* second)
        {
            Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", first, second, nullptr);
            objects.push_back(gameObject.GetInstanceID());
            return gameObject;
        }
        // The renderer gets the grid before the cloth comes.
        Cloth& NewCloth()
        {
            Norvo::GameObject& gameObject = NewObject("Cloth", "SkinnedMeshRenderer", nullptr);
            static_cast<SkinnedMeshRenderer*>(gameObject.QueryComponentImplementation(SkinnedMeshRenderer::kClassID))->SetMesh(mesh);
            AddComponents(gameObject, "Cloth", nullptr);
            return *static_cast<Cloth*>(gameObject.QueryComponentImplementation(Cloth::kClassID));
        }
        // The first row fixed, the rest free within 0.5.
        void FixFirstRow(Cloth& cloth)
        {
            // Coefficients go by particle, not by vertex. The grid has no duplicate points, so its
            // 100 vertices give 100 particles, and the tests take particle i for vertex i.
            std::vector<Cloth::ClothConstrainCoefficients> coefficients(100);
            for (size_t i = 0; i < coefficients.size(); ++i)
                coefficients[i].maxDistance = i < 10 ? 0.0F : 0.5F;
            cloth.SetCoefficients(coefficients.data());
            cloth.Create();
        }
        // One frame as the slot runs it: hand-over, step, read-back.
        void Frame(Cloth& cloth)
        {
            // The step also does the read-back, so afterwards the buffer holds simulated positions
            // instead of the skin. When no clothing scene has been made yet, only the hand-over
            // runs.
            cloth.LateUpdate();
            cloth.SetUpSkinnedBuffers(buffer.data(), nullptr, nullptr, sizeof(Vector3f));
            if (physicssdk::ClothScene* scene = ClothingSceneIfCreated())
                SimulateClothingScene(*scene);
        }
        uint64_t Hash() const
        {
            StateHash hash;
            for (const Vector3f& p : buffer)
                hash.Add(p);
            return hash.Value();
        }
        // 120 frames of the hanging grid.
        uint64_t HangFor120Frames()
        {
            Cloth& cloth = NewCloth();
            FixFirstRow(cloth);
            for (int frame = 0; frame < 120; ++frame)
            {
                // Without this refill the cloth's own output of the last frame would come back as
                // its skin, and the centres of its motion spheres would drift along with it.
                buffer = rest;
                Frame(cloth);
            }
            return Hash();
        }
        static bool LogHas(logtest::LogCapture& capture, const char* text)
        {
            return capture.Text().find(text) != std::string::npos;
        }

        bool savedPlaying;
        Mesh* mesh = nullptr;
        std::vector<Vector3f> rest;
        std::vector<Vector3f> buffer;
        std::vector<int> objects;
    };
}

SUITE(ClothTests)
{
    TEST_FIXTURE(ClothFixture, Creation_WeldsTheMeshAndExplainsWhatIsMissing)
    {
        Cloth& cloth = NewCloth();
        REQUIRE CHECK(cloth.GetLayerCloth() != nullptr);
        CHECK_EQUAL(100u, cloth.GetNumParticles());
        CHECK_EQUAL(100u, uint32_t(cloth.GetCoefficients().size()));
        CHECK_EQUAL(kOff, cloth.GetCoefficients()[7].maxDistance);
        // On a flat grid in x and z a normal lies along y; the absolute value accepts either
        // winding.
        CHECK_CLOSE(1.0F, std::fabs(cloth.GetParticleNormals()[55].y), 1e-5F);

        // With maxDistance 0 on each particle there is nothing to simulate, so Create must log the
        // reason and leave no layer cloth behind.
        std::vector<Cloth::ClothConstrainCoefficients> fixed(100);
        for (auto& c : fixed)
            c.maxDistance = 0.0F;
        cloth.SetCoefficients(fixed.data());
        {
            logtest::LogCapture capture;
            cloth.Create();
            CHECK(LogHas(capture, "All cloth particles are fixed so the Cloth component is not initialized"));
            CHECK(cloth.GetLayerCloth() == nullptr);
        }
        {
            logtest::LogCapture capture;
            // Without the renderer the requirement would add.
            Norvo::GameObject& bare = NewObject("Bare", nullptr, nullptr);
            Cloth* lone = static_cast<Cloth*>(Object::Produce(Cloth::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            lone->Reset();
            bare.AddComponentInternal(lone);
            lone->Create();
            CHECK(LogHas(capture, "Cannot initialize Cloth: Missing SkinnedMeshRenderer component"));
        }
    }

    TEST_FIXTURE(ClothFixture, Setters_CorrectAndExplainOutOfRangeValues)
    {
        Cloth& cloth = NewCloth();
        const struct
        {
            // Member pointers let one loop try each setter with its own getter. The stored value
            // is what must be read back after the message: a stretching stiffness of 2 comes back
            // as 1, while 0 is reported but stays 0.
            void (Cloth::*set)(float);
            float (Cloth::*get)() const;
            float value, stored;
            const char* message;
        } kRows[] = {
            {&Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 0.0F, 0.0F, "value must be greater than 0"},
            {&Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 2.0F, 1.0F, "value must be smaller than or equal to 1"},
            {&Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, 1.5F, 1.0F, "value must be smaller than or equal to 1"},
            {&Cloth::SetDamping, &Cloth::GetDamping, -1.0F, 0.0F, "value must be greater than or equal to 0"},
            {&Cloth::SetFriction, &Cloth::GetFriction, 3.0F, 1.0F, "value must be smaller than or equal to 1"},
            {&Cloth::SetCollisionMassScale, &Cloth::GetCollisionMassScale, -2.0F, 0.0F, "value must be greater than or equal to 0"},
            {&Cloth::SetSleepThreshold, &Cloth::GetSleepThreshold, -0.5F, 0.0F, "value must be greater than or equal to 0"},
        };
        for (const auto& row : kRows)
        {
            // A fresh capture per row keeps a message from an earlier row from satisfying this
            // one.
            logtest::LogCapture capture;
            (cloth.*row.set)(row.value);
            CHECK_EQUAL(row.stored, (cloth.*row.get)());
            CHECK(LogHas(capture, row.message));
        }
        logtest::LogCapture capture;
        cloth.SetSolverFrequency(0);
        CHECK_EQUAL(1u, cloth.GetSolverFrequency());
        CHECK(LogHas(capture, "value must be greater than or equal to 1"));
        CHECK_EQUAL(1.0F, cloth.GetLayerCloth()->getSolverFrequency());
    }

    TEST_FIXTURE(ClothFixture, HangingGrid_KeepsFixedParticlesOnTheSkinAndFreeOnesInTheirSpheres)
    {
        const uint64_t first = HangFor120Frames();
        for (int i = 0; i < 10; ++i)
        {
            // The first row has maxDistance 0, so its motion spheres have no radius and hold the
            // particles at their rest points within the tolerance.
            CHECK_CLOSE(rest[size_t(i)].x, buffer[size_t(i)].x, 1e-4F);
            CHECK_CLOSE(rest[size_t(i)].y, buffer[size_t(i)].y, 1e-4F);
        }
        bool moved = false;
        for (size_t i = 10; i < buffer.size(); ++i)
        {
            // At scale 1 a free particle may lie up to 0.5 from its rest point; the extra 1e-3
            // allows for a solver that only approaches the limit.
            CHECK(Magnitude(buffer[i] - rest[i]) <= 0.5F + 1e-3F);
            // A cloth that never moved would also stay inside its spheres, so at least one
            // particle must have sunk by more than 0.05.
            moved = moved || buffer[i].y < -0.05F;
        }
        CHECK(moved);
        // The last object is the cloth's. Taking it off the list too keeps the destructor from
        // destroying it again, and cleaning up the scene lets the second run start afresh; equal
        // hashes then show that the run is repeatable.
        DestroyObjectHighLevel(Object::IDToPointer(objects.back()), true);
        objects.pop_back();
        CleanupClothingScene();
        CHECK_EQUAL(first, HangFor120Frames());
    }

    TEST_FIXTURE(ClothFixture, StepOnWorkers_MatchesTheCallingThreadAndIsProfiledInsideTheWait)
    {
        uint64_t onWorkers = 0;
        {
            JobSystemForTests jobs(4);
            onWorkers = HangFor120Frames();
        }
        DestroyObjectHighLevel(Object::IDToPointer(objects.back()), true);
        objects.pop_back();
        CleanupClothingScene();
        // Without workers the waiting main thread solves the cloth itself,
        // inside the wait's marker.
        JobSystemForTests jobs(0);
        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        Cloth& cloth = NewCloth();
        FixFirstRow(cloth);
        profiler.SetEnabled(true);
        for (int frame = 0; frame < 120; ++frame)
        {
            buffer = rest;
            // Starting a profiler frame just before the last of the 120 leaves one cloth frame
            // between it and RecordPreviousFrame, so the search below deals with the samples of
            // that frame only.
            if (frame == 119)
                NorvoProfiler::StartNewFrame(kModePlaying);
            Frame(cloth);
        }
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        CHECK_EQUAL(onWorkers, Hash());
        const ProfilerFrameData* recorded = profiler.GetCurrentFrame();
        REQUIRE CHECK(recorded != nullptr && !recorded->m_Threads.empty());
        const std::vector<ProfilerSample>& samples = recorded->m_Threads[0].m_Samples;
        int wait = -1, solve = -1;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const std::string name = samples[i].information != nullptr ? samples[i].information->name : "";
            if (name == "Physics.ProcessingCloth")
                wait = int(i);
            else if (name == "PhysX.ClothScene.solveCloth" && solve < 0)
                solve = int(i);
        }
        REQUIRE CHECK(wait >= 0);
        // Samples lie in call order, a parent before its children. With the wait at 3 and the end
        // of its subtree at 8, a solve at 4 to 7 ran inside the wait, while one at 8 came after
        // it.
        CHECK(solve > wait && uint32_t(solve) < SkipSampleRecurse(samples.data(), uint32_t(samples.size()), uint32_t(wait)));
        profilertest::ResetProfiler();
    }

    // A destroyed sphere or capsule collider leaves the cloth's colliders at
    // the next frame, and every capsule still joins its own two spheres.
    TEST_FIXTURE(ClothFixture, DestroyedColliders_LeaveAndCapsulesKeepTheirSpheres)
    {
        Cloth& cloth = NewCloth();
        FixFirstRow(cloth);
        REQUIRE CHECK(cloth.GetLayerCloth() != nullptr);
        auto place = [&](const char* name, const char* component, float x) -> Norvo::GameObject& {
            Norvo::GameObject& gameObject = NewObject(name, component, nullptr);
            gameObject.GetTransformPtr()->SetPosition(Vector3f(x, 0.0F, 0.0F));
            return gameObject;
        };
        Norvo::GameObject& a = place("A", "SphereCollider", 1.0F);
        Norvo::GameObject& b = place("B", "SphereCollider", 2.0F);
        Norvo::GameObject& c = place("C", "SphereCollider", 3.0F);
        Norvo::GameObject& d = place("D", "CapsuleCollider", 5.0F);
        auto component = [](Norvo::GameObject& gameObject, ClassIDType classID) {
            return gameObject.QueryComponentImplementation(classID);
        };
        // The pair of A and B asks for a capsule between two spheres; C with a null partner gives
        // only a sphere.
        cloth.GetSphereColliders() = {
            Cloth::SphereColliderPair(static_cast<SphereCollider*>(component(a, SphereCollider::kClassID)),
                                      static_cast<SphereCollider*>(component(b, SphereCollider::kClassID))),
            Cloth::SphereColliderPair(static_cast<SphereCollider*>(component(c, SphereCollider::kClassID)), nullptr)};
        cloth.GetCapsuleColliders() = {
            PPtr<CapsuleCollider>(static_cast<CapsuleCollider*>(component(d, CapsuleCollider::kClassID)))};
        cloth.SetupColliders();

        // "x x | i-j ..." : the spheres' x positions, then each capsule's spheres by their x.
        auto colliders = [&]() {
            physicssdk::Cloth& layer = *cloth.GetLayerCloth();
            std::vector<physicssdk::ClothSphere> spheres(layer.getNbCollisionSpheres());
            std::vector<uint32_t> capsules(layer.getNbCollisionCapsules() * 2);
            layer.getCollisionSpheres(spheres.data());
            layer.getCollisionCapsules(capsules.data());
            // Capsules are named by their spheres' positions, so a check fails if the sphere list
            // shrinks but the capsules keep their old indices. An index outside the list shows as
            // a question mark.
            auto x = [&](uint32_t index) {
                return index < spheres.size() ? std::to_string(int(std::lround(spheres[index].pos.x)))
                                              : std::string("?");
            };
            std::string seen;
            for (uint32_t i = 0; i < spheres.size(); ++i)
                seen += x(i) + " ";
            seen += "|";
            for (size_t i = 0; i + 1 < capsules.size(); i += 2)
                seen += " " + x(capsules[i]) + "-" + x(capsules[i + 1]);
            return seen;
        };
        Frame(cloth);
        // The three sphere colliders come first, at indices 0 to 2, then the two ends of D at 3
        // and 4, both rounding to 5.
        CHECK_EQUAL("1 2 3 5 5 | 1-2 5-5", colliders());
        DestroyObjectHighLevel(&a, true);
        Frame(cloth);
        // Without A its pair yields B alone, so the capsule 1-2 goes and D's ends move down from
        // indices 3 and 4 to 2 and 3.
        CHECK_EQUAL("2 3 5 5 | 5-5", colliders());
        DestroyObjectHighLevel(&d, true);
        Frame(cloth);
        CHECK_EQUAL("2 3 |", colliders());
    }

    TEST_FIXTURE(ClothFixture, ZeroFrameTime_StepsNothingButStillReadsBack)
    {
        Cloth& cloth = NewCloth();
        FixFirstRow(cloth);
        for (int frame = 0; frame < 10; ++frame)
        {
            buffer = rest;
            Frame(cloth);
        }
        const std::vector<Vector3f> settled = buffer;
        // This refill and the one with 7s keep the vector's size and so its memory, which matters
        // as the cloth holds the raw pointer from the hand-over. The 7s then mark any vertex that
        // the read-back fails to write.
        buffer.assign(buffer.size(), Vector3f(9, 9, 9));
        cloth.SetUpSkinnedBuffers(buffer.data(), nullptr, nullptr, sizeof(Vector3f));
        // The hand-over took the buffer's positions as targets; none moved.
        buffer.assign(buffer.size(), Vector3f(7, 7, 7));
        SimulateClothingScene(*ClothingSceneIfCreated(), 0.0F);
        for (size_t i = 10; i < buffer.size(); ++i)
            CHECK(!(buffer[i] == Vector3f(7, 7, 7)));
        // A step of zero seconds leaves the particle at the height the ten frames had given it,
        // even though the skin jumped to 9.
        CHECK_CLOSE(settled[50].y, buffer[50].y, 1e-5F);
    }

    TEST_FIXTURE(ClothFixture, Constraints_OnlyWhereCoefficientsAskForThem)
    {
        Cloth& cloth = NewCloth();
        std::vector<Vector3f> normals(100, Vector3f(0, 1, 0));
        auto handOver = [&]() {
            cloth.LateUpdate();
            cloth.SetUpSkinnedBuffers(buffer.data(), normals.data(), nullptr, sizeof(Vector3f));
        };
        // While fading in, motion centres stay for the blend.
        handOver();
        CHECK(cloth.GetFadeValue() < 1.0F);
        CHECK_EQUAL(100u, cloth.GetLayerCloth()->getNbMotionConstraints());
        // Ten more hand-overs at 1/60 second bring the fade to 1, after which the unlimited
        // default distances leave no need for motion constraints.
        for (int frame = 0; frame < 10; ++frame)
            handOver();
        CHECK_EQUAL(0u, cloth.GetLayerCloth()->getNbMotionConstraints());
        CHECK_EQUAL(0u, cloth.GetLayerCloth()->getNbSeparationConstraints());

        std::vector<Cloth::ClothConstrainCoefficients> coefficients(100);
        // One particle with a separation distance is enough to send the array, and the array
        // covers each particle, so the count is 100 and not 1.
        coefficients[42].collisionSphereDistance = 0.1F;
        cloth.SetCoefficients(coefficients.data());
        handOver();
        CHECK_EQUAL(100u, cloth.GetLayerCloth()->getNbSeparationConstraints());
        // No normals: the separation spheres go.
        cloth.SetUpSkinnedBuffers(buffer.data(), nullptr, nullptr, sizeof(Vector3f));
        CHECK_EQUAL(0u, cloth.GetLayerCloth()->getNbSeparationConstraints());
    }

    TEST_FIXTURE(ClothFixture, PhysicsInterface_HandsOverAndReportsBounds)
    {
        PhysicsModule module;
        Cloth& cloth = NewCloth();
        AABB bounds;
        // No step runs here, so the raised vertex can reach the bounds only through the hand-over,
        // which sets the particles on the buffer. Heights then span 0 to 2, with the centre at 1.
        buffer[5] = Vector3f(0.5F, 2.0F, 0.0F);
        module.SetUpSkinnedBuffersOnSkinnedCloth(cloth, buffer.data(), nullptr, nullptr, sizeof(Vector3f), true);
        REQUIRE CHECK(module.GetClothWorldBounds(cloth, bounds));
        CHECK_CLOSE(1.0F, bounds.GetCenter().y, 1e-4F);
        cloth.Cleanup();
        CHECK(!module.GetClothWorldBounds(cloth, bounds));
    }
}
