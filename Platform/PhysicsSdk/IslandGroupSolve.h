#pragma once
// A step's awake islands, solved in the very groups Bullet's own island pass
// gathers (islands are added to a group until its rows pass the solver's
// batch size), each group by a solver of its own. Two groups share no moving
// body, so they may be solved on several threads at once and each body still
// meets the arithmetic of a solve on one thread.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace physicssdk
{
    class CpuDispatcher;
}

namespace physicssdk::detail
{
    class IslandGroupSolve final : public btSimulationIslandManager::IslandCallback
    {
    public:
        IslandGroupSolve() = default;
        ~IslandGroupSolve() override;
        IslandGroupSolve(const IslandGroupSolve&) = delete;
        IslandGroupSolve& operator=(const IslandGroupSolve&) = delete;

        // Solves the world's awake islands with its constraints, the groups
        // shared among `threads` when given. A kinematic body is in the rows
        // of every island it touches, and each solver writes its index on the
        // body: with `kinematicBodies`, the groups that have one in their rows
        // are solved one after another, by a single call.
        void solve(btDiscreteDynamicsWorld& world, const btContactSolverInfo& info, CpuDispatcher* threads,
                   bool kinematicBodies);

        void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                           int numManifolds, int islandId) override;

    private:
        struct Group
        {
            int bodies, bodyCount;
            int manifolds, manifoldCount;
            int constraints, constraintCount;
            bool kinematic;
        };

        void openGroup();
        void closeGroup();
        void solveGroup(int index);
        static void runCall(void* solve, unsigned index);

        const btContactSolverInfo* m_Info = nullptr;
        btDispatcher* m_CollisionDispatcher = nullptr;
        btAlignedObjectArray<btTypedConstraint*> m_SortedConstraints;
        btAlignedObjectArray<btCollisionObject*> m_Bodies;
        btAlignedObjectArray<btPersistentManifold*> m_Manifolds;
        btAlignedObjectArray<btTypedConstraint*> m_Constraints;
        btAlignedObjectArray<Group> m_Groups;
        Group m_Open{};
        bool m_FindKinematic = false;
        // The groups with a kinematic body in their rows, and the others.
        btAlignedObjectArray<int> m_KinematicGroups;
        btAlignedObjectArray<int> m_SharedGroups;
        // One a group, kept from step to step with the pools they grew.
        btAlignedObjectArray<btSequentialImpulseConstraintSolver*> m_Solvers;
    };
}
