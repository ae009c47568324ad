// 10,000 closest-hit raycasts over a field of 1,000 static box colliders
// through `PhysicsManager::Raycast` (the query filter, the layer's ray and the
// hit conversion into RaycastHit included), against Bullet's own `rayTest`
// with a closest-hit callback on a plain Bullet world holding the same boxes.
// Prints:
//   bench physics-manager-raycast: <plain / ours> (±<spread>; ours <ms> ms, bullet <ms> ms)
#include "Benchmarks/BenchLine.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>


#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/PhysicsBenchStartup.h"
#include "Benchmarks/RaycastBenchField.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    using namespace raycastbench;
    int g_OursHits = 0, g_PlainHits = 0;
}

int main()
{
    if (!StartPhysicsForBench("physics-manager-raycast"))
        return 1;

    const Field field = MakeField();
    const std::vector<Box>& boxes = field.boxes;
    std::vector<::Ray> rays;
    for (const raycastbench::Ray& r : field.rays)
        rays.push_back(::Ray(Vector3f(r.ox, r.oy, r.oz), Vector3f(r.dx, r.dy, r.dz)));

    std::vector<Norvo::GameObject*> objects;
    for (const Box& b : boxes)
    {
        Norvo::GameObject& gameObject = CreateGameObject("Box", "Transform", nullptr);
        gameObject.GetTransformPtr()->SetPosition(Vector3f(b.x, b.y, b.z));
        AddComponents(gameObject, "BoxCollider", nullptr);
        static_cast<BoxCollider*>(gameObject.QueryComponentImplementation(BoxCollider::kClassID))
            ->SetSize(Vector3f(2 * b.half, 2 * b.half, 2 * b.half));
        objects.push_back(&gameObject);
    }
    // One step settles the broad phase as a loaded scene's is.
    GetTimeManager().SetFixedDeltaTime(0.02f);
    GetPhysicsManager().FixedUpdate();

    PlainBulletBoxes plainWorld(field.boxes);

    PhysicsManager& manager = GetPhysicsManager();
    BenchCandidate ours{[&] {
        g_OursHits = 0;
        for (const ::Ray& ray : rays)
        {
            RaycastHit hit;
            g_OursHits += manager.Raycast(ray, kReach, hit, -1, kQueryTriggerUseGlobal);
        }
    }};
    BenchCandidate plain{[&] { g_PlainHits = plainWorld.CastAll(field.rays); }};
    MeasureRounds(7, ours, plain);
    // Grazing rays on Bullet's approximate box cast may differ by a few.
    if (std::abs(g_OursHits - g_PlainHits) > kRays / 100)
        PrintBenchFailure("physics-manager-raycast", "the two sides disagree: %d and %d hits", g_OursHits, g_PlainHits);
    ReportRounds("physics-manager-raycast", ours, "bullet", plain);

    for (Norvo::GameObject* gameObject : objects)
        DestroyGameObjectHierarchy(*gameObject);
    return 0;
}
