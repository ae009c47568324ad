using System.Collections.Generic;
using NorvoEngine;

// A body whose joint may give: it says so when the joint breaks, with the
// pull or the twist that broke it.
public class Breakable : MonoBehaviour
{
    public class Break
    {
        public string body;
        public Joint2D joint;
        public string kind;
        public float torque;
        public float force;
    }

    public static readonly List<Break> breaks = new List<Break>();

    public static Break Of(string body)
    {
        return breaks.Find(b => b.body == body);
    }

    void OnJointBreak2D(Joint2D joint)
    {
        breaks.Add(new Break
        {
            body = name,
            joint = joint,
            kind = joint.GetType().Name,
            torque = joint.reactionTorque,
            force = joint.reactionForce.magnitude
        });
        Debug.Log(name + " broke loose (" + joint.GetType().Name + ")");
    }
}
