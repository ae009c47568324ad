#include "Platform/PhysicsSdk/IslandGroupSolve.h"

#include "Platform/PhysicsSdk/TaskDispatch.h"

namespace physicssdk::detail
{
    namespace
    {
        // A constraint belongs to the island of its first body that is in one.
        int constraintIsland(const btTypedConstraint* constraint)
        {
            const int tag = constraint->getRigidBodyA().getIslandTag();
            return tag >= 0 ? tag : constraint->getRigidBodyB().getIslandTag();
        }

        struct ConstraintIslandOrder
        {
            bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const
            {
                return constraintIsland(a) < constraintIsland(b);
            }
        };
    }

    IslandGroupSolve::~IslandGroupSolve()
    {
        for (int i = 0; i < m_Solvers.size(); ++i)
            delete m_Solvers[i];
    }

    void IslandGroupSolve::solve(btDiscreteDynamicsWorld& world, const btContactSolverInfo& info,
                                 CpuDispatcher* threads, bool kinematicBodies)
    {
        m_Info = &info;
        m_FindKinematic = kinematicBodies && threads;
        m_CollisionDispatcher = world.getDispatcher();
        // Bullet's own order of the constraints: sorted on their islands by
        // the same comparison, so an island's rows keep their order.
        const int constraintCount = world.getNumConstraints();
        m_SortedConstraints.resize(constraintCount);
        for (int i = 0; i < constraintCount; ++i)
            m_SortedConstraints[i] = world.getConstraint(i);
        m_SortedConstraints.quickSort(ConstraintIslandOrder());
        m_Bodies.resize(0);
        m_Manifolds.resize(0);
        m_Constraints.resize(0);
        m_Groups.resize(0);
        openGroup();
        world.getSimulationIslandManager()->buildAndProcessIslands(m_CollisionDispatcher, &world, this);
        closeGroup();

        const int groups = m_Groups.size();
        while (m_Solvers.size() < groups)
            m_Solvers.push_back(new btSequentialImpulseConstraintSolver());
        m_KinematicGroups.resize(0);
        m_SharedGroups.resize(0);
        for (int i = 0; i < groups; ++i)
            (m_Groups[i].kinematic ? m_KinematicGroups : m_SharedGroups).push_back(i);
        const int calls = m_SharedGroups.size() + (m_KinematicGroups.size() ? 1 : 0);
        if (threads && calls > 1)
            threads->runEach("Scene.solveIslandGroup", uint32_t(calls), &IslandGroupSolve::runCall, this);
        else
            for (int i = 0; i < groups; ++i)
                solveGroup(i);
    }

    void IslandGroupSolve::processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                         int numManifolds, int islandId)
    {
        btTypedConstraint** constraints = nullptr;
        int count = 0;
        if (islandId < 0)
        {
            // The world unsplit: every body and constraint at once.
            closeGroup();
            constraints = m_SortedConstraints.size() ? &m_SortedConstraints[0] : nullptr;
            count = m_SortedConstraints.size();
        }
        else
        {
            // The island's constraints lie together in the sorted list.
            int first = 0, last = m_SortedConstraints.size();
            while (first < last)
            {
                const int middle = first + (last - first) / 2;
                if (constraintIsland(m_SortedConstraints[middle]) < islandId)
                    first = middle + 1;
                else
                    last = middle;
            }
            while (first + count < m_SortedConstraints.size() &&
                   constraintIsland(m_SortedConstraints[first + count]) == islandId)
                ++count;
            if (count)
                constraints = &m_SortedConstraints[first];
        }
        for (int i = 0; i < numBodies; ++i)
            m_Bodies.push_back(bodies[i]);
        for (int i = 0; i < numManifolds; ++i)
        {
            m_Manifolds.push_back(manifolds[i]);
            if (m_FindKinematic &&
                (manifolds[i]->getBody0()->isKinematicObject() || manifolds[i]->getBody1()->isKinematicObject()))
                m_Open.kinematic = true;
        }
        for (int i = 0; i < count; ++i)
        {
            m_Constraints.push_back(constraints[i]);
            if (m_FindKinematic && (constraints[i]->getRigidBodyA().isKinematicObject() ||
                                    constraints[i]->getRigidBodyB().isKinematicObject()))
                m_Open.kinematic = true;
        }
        // Bullet's batching: an island's rows join the group until they pass
        // the batch size.
        const int rows = (m_Constraints.size() - m_Open.constraints) + (m_Manifolds.size() - m_Open.manifolds);
        if (islandId < 0 || m_Info->m_minimumSolverBatchSize <= 1 || rows > m_Info->m_minimumSolverBatchSize)
            closeGroup();
    }

    void IslandGroupSolve::openGroup()
    {
        m_Open = Group{m_Bodies.size(), 0, m_Manifolds.size(), 0, m_Constraints.size(), 0, false};
    }

    void IslandGroupSolve::closeGroup()
    {
        m_Open.bodyCount = m_Bodies.size() - m_Open.bodies;
        m_Open.manifoldCount = m_Manifolds.size() - m_Open.manifolds;
        m_Open.constraintCount = m_Constraints.size() - m_Open.constraints;
        // A group of nothing changes nothing.
        if (m_Open.bodyCount || m_Open.manifoldCount || m_Open.constraintCount)
            m_Groups.push_back(m_Open);
        openGroup();
    }

    void IslandGroupSolve::solveGroup(int index)
    {
        const Group& group = m_Groups[index];
        btCollisionObject** bodies = group.bodyCount ? &m_Bodies[group.bodies] : nullptr;
        btPersistentManifold** manifolds = group.manifoldCount ? &m_Manifolds[group.manifolds] : nullptr;
        btTypedConstraint** constraints = group.constraintCount ? &m_Constraints[group.constraints] : nullptr;
        m_Solvers[index]->solveGroup(bodies, group.bodyCount, manifolds, group.manifoldCount, constraints,
                                     group.constraintCount, *m_Info, nullptr, m_CollisionDispatcher);
    }

    void IslandGroupSolve::runCall(void* solve, unsigned index)
    {
        IslandGroupSolve& self = *static_cast<IslandGroupSolve*>(solve);
        // The kinematic groups, if any, are call 0, one after another.
        const int first = self.m_KinematicGroups.size() ? 1 : 0;
        if (int(index) >= first)
        {
            self.solveGroup(self.m_SharedGroups[int(index) - first]);
            return;
        }
        for (int i = 0; i < self.m_KinematicGroups.size(); ++i)
            self.solveGroup(self.m_KinematicGroups[i]);
    }
}
