using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Knocks its body 3 units off the joint that holds it in the second
    // fixed step and logs how far off the next step leaves it.
    public class JointKnocker : MonoBehaviour
    {
        public static List<string> Log = new List<string>();
        public Vector3 home;
        int m_Steps;

        void FixedUpdate()
        {
            ++m_Steps;
            Rigidbody body = GetComponent<Rigidbody>();
            if (m_Steps == 2)
                body.position = home + new Vector3(3, 0, 0);
            else if (m_Steps == 3 || m_Steps == 4)
                Log.Add(name + "@" + m_Steps + ":" + Text.Of((body.position - home).magnitude));
        }
    }

    // Configurable joints holding bodies to the world, with and without
    // projection: a projected joint puts a body knocked off it back within
    // its projection distance in the step after; the others only pull it
    // back as their solver does.
    public static class Joints
    {
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            JointKnocker.Log.Clear();
            return "ok";
        }

        static ConfigurableJoint Held(string name, Vector3 at, JointProjectionMode mode)
        {
            GameObject held = new GameObject(name);
            held.transform.parent = s_Root.transform;
            held.transform.position = at;
            held.AddComponent<BoxCollider>();
            Rigidbody body = held.AddComponent<Rigidbody>();
            body.useGravity = false;
            ConfigurableJoint joint = held.AddComponent<ConfigurableJoint>();
            joint.xMotion = ConfigurableJointMotion.Locked;
            joint.yMotion = ConfigurableJointMotion.Locked;
            joint.zMotion = ConfigurableJointMotion.Locked;
            joint.angularXMotion = ConfigurableJointMotion.Locked;
            joint.angularYMotion = ConfigurableJointMotion.Locked;
            joint.angularZMotion = ConfigurableJointMotion.Locked;
            joint.projectionMode = mode;
            joint.projectionDistance = 0.1f;
            joint.projectionAngle = 5;
            held.AddComponent<JointKnocker>().home = at;
            return joint;
        }

        public static string Build()
        {
            Time.timeScale = 1;
            s_Root = new GameObject("ScriptRowsJoints");
            ConfigurableJoint projected = Held("Projected", new Vector3(900, 50, 0), JointProjectionMode.PositionAndRotation);
            Held("Unprojected", new Vector3(900, 50, 10), JointProjectionMode.None);
            Held("PositionOnly", new Vector3(900, 50, 20), JointProjectionMode.PositionOnly);
            return "mode:" + projected.projectionMode + " distance:" + Text.Of(projected.projectionDistance) + " angle:" +
                   Text.Of(projected.projectionAngle);
        }

        public static string Knocked()
        {
            JointKnocker.Log.Sort(string.CompareOrdinal);
            return string.Join(" ", JointKnocker.Log.ToArray());
        }

        public static string ProjectionRows()
        {
            RowTable t = new RowTable();
            GameObject holder = new GameObject("Clamped");
            holder.transform.parent = s_Root.transform;
            holder.AddComponent<Rigidbody>();
            ConfigurableJoint joint = holder.AddComponent<ConfigurableJoint>();
            joint.projectionDistance = -2;
            t.Expect("projectionDistance below 0", joint.projectionDistance, 0.0f);
            joint.projectionAngle = 200;
            t.Expect("projectionAngle above 180", joint.projectionAngle, 180.0f);
            joint.projectionAngle = -5;
            t.Expect("projectionAngle below 0", joint.projectionAngle, 0.0f);
            return t.Result();
        }
    }
}
