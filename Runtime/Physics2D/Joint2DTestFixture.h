#pragma once
// Scenes of the joint suites: bodies placed before their components are
// added, joints found by class, and the joint-break recorder.
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "Runtime/Physics2D/CollisionReportTestSupport.h"
#include "Runtime/Physics2D/Joint2D.h"
#include <string>
#include <vector>

namespace physics2dtest
{
    struct JointFixture : ReportFixture
    {
        // An active game object at (x, y) with the components, added in order.
        Norvo::GameObject& Place(const char* name, float x, float y, std::vector<int> classIDs, float scale = 1.0F)
        {
            Norvo::GameObject& gameObject = NewObject({});
            gameObject.SetName(name);
            TransformOf(gameObject).SetPosition(Vector3f(x, y, 0.0F));
            TransformOf(gameObject).SetLocalScale(Vector3f(scale, scale, 1.0F));
            std::string error;
            for (int classID : classIDs)
                AddComponent(gameObject, classID, nullptr, &error);
            return gameObject;
        }

        void Record(Norvo::GameObject& gameObject)
        {
            ReportRecorder2D* recorder = NewTestObject<ReportRecorder2D>(false);
            gameObject.AddComponentInternal(recorder);
        }

        static void Reactivate(Norvo::GameObject& gameObject)
        {
            gameObject.Deactivate(Norvo::kDeactivateNormal);
            gameObject.Activate();
        }

        static int SolverJointCount() { return GetPhysicsWorld2D()->GetJointCount(); }
    };
}
