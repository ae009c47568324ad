#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    // Projection moves each body towards what holds it. Bodies are ranked by
    // how many projecting joints lie between them and something that does not
    // move (the world, a static or a kinematic actor); each joint moves its
    // farther actor, the nearer joints first, so that a chain hung from the
    // world is put back link by link from its hook and never pulled off it.
    // Bodies that nothing unmoving holds keep the joint's own choice: actor 1.
    void SceneImpl::projectJoints(const btAlignedObjectArray<JointCore*>& joints)
    {
        std::unordered_map<const ActorCore*, int> rank;
        auto rankOf = [&rank](const ActorCore* actor) {
            if (!jointBodyMovable(actor))
                return 0;
            auto found = rank.find(actor);
            return found == rank.end() ? -1 : found->second;
        };
        // Each pass reaches one joint further from the unmoving.
        for (bool grew = true; grew;)
        {
            grew = false;
            for (int i = 0; i < joints.size(); ++i)
            {
                const ActorCore* a0 = joints[i]->actorCore(0);
                const ActorCore* a1 = joints[i]->actorCore(1);
                int r0 = rankOf(a0), r1 = rankOf(a1);
                if (r0 >= 0 && r1 < 0)
                    rank[a1] = r0 + 1, grew = true;
                else if (r1 >= 0 && r0 < 0)
                    rank[a0] = r1 + 1, grew = true;
            }
        }

        struct Projection
        {
            JointCore* joint;
            int moving;
            int order;
        };
        std::vector<Projection> projections;
        projections.reserve(joints.size());
        const int unranked = joints.size() + 1;
        for (int i = 0; i < joints.size(); ++i)
        {
            JointCore* joint = joints[i];
            int r0 = rankOf(joint->actorCore(0)), r1 = rankOf(joint->actorCore(1));
            int moving = jointBodyMovable(joint->actorCore(1)) ? 1 : 0;
            if (r0 >= 0 && r1 >= 0 && r0 != r1)
                moving = r0 > r1 ? 0 : 1;
            int order = r0 >= 0 && r1 >= 0 ? std::max(r0, r1) : unranked;
            projections.push_back({joint, moving, order});
        }
        std::stable_sort(projections.begin(), projections.end(),
                         [](const Projection& a, const Projection& b) { return a.order < b.order; });
        for (const Projection& projection : projections)
            projection.joint->project(projection.moving);
    }
}
