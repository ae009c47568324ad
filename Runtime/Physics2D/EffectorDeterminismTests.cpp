/*
 * Builds one scene with an area, a buoyancy and a surface effector, drops six bodies into it,
 * steps it and hashes the solver state of those bodies. The test runs the scene twice, each time
 * in a new fixture, and expects equal hashes. Force, flow and speed all have a nonzero variation,
 * so a variation that depended on anything left over from the first run would show as a
 * difference.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/EffectorTestFixture.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Testing/StateHash.h"
#include <cstdint>
#include <vector>

namespace
{
    struct EffectorSceneFixture : physics2dtest::EffectorFixture
    {
        // Wind over a pool beside a belt, all with variation, and bodies
        // dropped into them; the state of every body after the steps.
        uint64_t Run(int steps)
        {
            AreaEffector2D& wind = NewEffector<AreaEffector2D>(-4.0F, 2.0F, Vector2f(6.0F, 8.0F), true);
            wind.SetForceAngle(30.0F);
            wind.SetForceMagnitude(6.0F);
            wind.SetForceVariation(4.0F);
            wind.SetDrag(0.5F);
            wind.SetForceTarget(kEffectorSelectionCollider);
            BuoyancyEffector2D& pool = NewEffector<BuoyancyEffector2D>(-4.0F, -3.0F, Vector2f(6.0F, 4.0F), true);
            pool.SetSurfaceLevel(1.0F);
            pool.SetFlowMagnitude(2.0F);
            pool.SetFlowVariation(3.0F);
            SurfaceEffector2D& belt = NewEffector<SurfaceEffector2D>(4.0F, -1.0F, Vector2f(8.0F, 0.5F), false);
            belt.SetSpeed(-2.0F);
            belt.SetSpeedVariation(1.5F);
            // A solid box 1 high centred at y -6, so its top lies at -5.5, half a unit under the
            // pool's lower edge at -5. Its effector is switched off.
            NewEffector<BuoyancyEffector2D>(-4.0F, -6.0F, Vector2f(12.0F, 1.0F), false).SetEnabled(false);

            std::vector<Rigidbody2D*> bodies;
            for (int i = 0; i < 6; ++i)
            {
                // x runs -6, -3.5, -1, 1.5, 4, 6.5: the first bodies start over the wind and pool
                // (x -7 to -1), the last three over the belt (x 0 to 8).
                const float x = -6.0F + 2.5F * float(i);
                bodies.push_back(i % 2 == 0 ? &NewBox(x, 4.0F + 0.5F * float(i), Vector2f(0.8F, 0.6F), 1.0F)
                                             : &NewCircle(x, 5.0F, 0.4F, 1.0F));
            }
            size_t recorded = 0;
            for (int i = 0; i < steps; ++i)
            {
                Step();
                recorded += wind.GetContacts().size() + pool.GetContacts().size() + belt.GetContacts().size();
            }
            // Without this check the test could pass emptily: two runs in which no body touched an
            // effector would also hash equal. The sum covers all steps because contacts may have
            // ended by the last one.
            CHECK(recorded > 0);

            StateHash hash;
            for (Rigidbody2D* body : bodies)
            {
                const b2Body& solver = *body->GetBody();
                hash.Add(solver.GetPosition().x).Add(solver.GetPosition().y).Add(solver.GetAngle());
                hash.Add(solver.GetLinearVelocity().x).Add(solver.GetLinearVelocity().y).Add(solver.GetAngularVelocity());
            }
            return hash.Value();
        }
    };
}

SUITE(EffectorDeterminismTests)
{
    TEST(AreaBuoyancyAndSurfaceScene_SteppedTwiceFromScratch_EndsInTheSameState)
    {
        uint64_t hashes[2] = {0, 0};
        for (uint64_t& hash : hashes)
        {
            // Declared inside the loop, so the first scene is destroyed before the second is
            // built.
            EffectorSceneFixture scene;
            hash = scene.Run(500);
        }
        CHECK_EQUAL(hashes[0], hashes[1]);
    }
}
