using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // The physics probes' scenes, far from the game's own objects and from
    // the other probes' scenes: each frame of the probe is one fixed step.
    public static class PhysicsScenes
    {
        static readonly Vector3 kOrigin = new Vector3(-3000, 500, 0);
        static GameObject s_Root;

        static void StartScene()
        {
            Clear();
            s_Root = new GameObject("PhysicsProbeRoot");
            FrameLog.Start();
        }

        static GameObject Make(string name, float x, float y, Vector3 scale)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = kOrigin + new Vector3(x, y, 0);
            gameObject.transform.localScale = scale;
            return gameObject;
        }

        // A wheel on a hinge to the world whose limits stop its spin, either
        // way, with a break torque the stop exceeds many times over.
        public static string BuildStoppedWheels2D()
        {
            StartScene();
            foreach (float spin in new float[] {720, -720})
            {
                GameObject wheel = Make(spin > 0 ? "Forwards" : "Backwards", spin > 0 ? 0 : 5, 0, Vector3.one);
                wheel.AddComponent(typeof(BoxCollider2D));
                Rigidbody2D body = (Rigidbody2D)wheel.AddComponent(typeof(Rigidbody2D));
                body.gravityScale = 0;
                HingeJoint2D hinge = (HingeJoint2D)wheel.AddComponent(typeof(HingeJoint2D));
                JointAngleLimits2D limits = new JointAngleLimits2D();
                limits.min = -30;
                limits.max = 30;
                hinge.limits = limits;
                hinge.useLimits = true;
                hinge.breakTorque = 10;
                body.angularVelocity = spin;
                wheel.AddComponent(typeof(LogJointBreak2D));
            }
            return "ok";
        }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }
    }

    public class LogJointBreak2D : MonoBehaviour
    {
        void OnJointBreak2D(Joint2D joint) { FrameLog.Log("broke:" + name); }
    }
}
