using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;

// A humanoid animator's IK, body and bone members as scripts use them.
public static class AnimatorIKProbe
{
    // Thousandths, as an integer: float formatting needs a native library the test host lacks.
    static string F(float value) { return ((long)Math.Round(value * 1000.0)).ToString(); }
    static string V(Vector3 v) { return F(v.x) + " " + F(v.y) + " " + F(v.z); }
    static string Q(Quaternion q) { return F(q.x) + " " + F(q.y) + " " + F(q.z) + " " + F(q.w); }

    // Sets everything of one goal and its hint, then reads it back.
    public static string Goal(Animator animator, int goal)
    {
        return ProbeCall.Try(() => {
            AvatarIKGoal g = (AvatarIKGoal)goal;
            AvatarIKHint h = (AvatarIKHint)goal;
            animator.SetIKPosition(g, new Vector3(1.0f, 2.0f, 3.0f));
            animator.SetIKRotation(g, new Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
            animator.SetIKPositionWeight(g, 0.25f);
            animator.SetIKRotationWeight(g, 0.5f);
            animator.SetIKHintPosition(h, new Vector3(-1.0f, 0.5f, 0.25f));
            animator.SetIKHintPositionWeight(h, 0.75f);
            return V(animator.GetIKPosition(g)) + " | " + Q(animator.GetIKRotation(g)) + " | " + F(animator.GetIKPositionWeight(g)) + " " +
                   F(animator.GetIKRotationWeight(g)) + " | " + V(animator.GetIKHintPosition(h)) + " " + F(animator.GetIKHintPositionWeight(h));
        });
    }

    public static string LookAt(Animator animator, float weight, float body, float head, float eyes, float clamp)
    {
        return ProbeCall.Try(() => {
            animator.SetLookAtPosition(new Vector3(4.0f, 5.0f, 6.0f));
            animator.SetLookAtWeight(weight, body, head, eyes, clamp);
            return "done";
        });
    }

    public static string Body(Animator animator, bool set)
    {
        return ProbeCall.Try(() => {
            if (set)
            {
                animator.bodyPosition = new Vector3(0.5f, 1.0f, 1.5f);
                animator.bodyRotation = new Quaternion(0.0f, 0.0f, 0.6f, 0.8f);
            }
            return V(animator.bodyPosition) + " | " + Q(animator.bodyRotation);
        });
    }

    public static string Feet(Animator animator)
    {
        return ProbeCall.Try(() => {
            string before = F(animator.feetPivotActive) + " " + F(animator.pivotWeight) + " " + (animator.stabilizeFeet ? "true" : "false");
            animator.feetPivotActive = 0.25f;
            animator.stabilizeFeet = true;
            return before + " | " + F(animator.feetPivotActive) + " " + (animator.stabilizeFeet ? "true" : "false") + " | " +
                   F(animator.leftFeetBottomHeight) + " " + F(animator.rightFeetBottomHeight);
        });
    }

    public static string Bone(Animator animator, int bone)
    {
        return ProbeCall.Try(() => {
            Transform t = animator.GetBoneTransform((HumanBodyBones)bone);
            return t != null ? t.name : "null";
        });
    }

    public static string IsBone(Animator animator, Transform transform)
    {
        return ProbeCall.Try(() => {
            MethodInfo method = typeof(Animator).GetMethod("IsBoneTransform", BindingFlags.NonPublic | BindingFlags.Instance);
            return (bool)method.Invoke(animator, new object[] { transform }) ? "true" : "false";
        });
    }

    public static string BoneRotation(Animator animator, int bone)
    {
        return ProbeCall.Try(() => {
            animator.SetBoneLocalRotation((HumanBodyBones)bone, new Quaternion(0.6f, 0.0f, 0.0f, 0.8f));
            return "done";
        });
    }

    // One member, by its registered name, called from a worker thread.
    public static string FromWorker(Animator animator, string member)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = Call(animator, member); });
        worker.Start();
        worker.Join();
        return result;
    }

    // The member's method with default arguments (the animator first for
    // the static ones): what reaches the entry of that name.
    public static string Call(Animator animator, string member)
    {
        return ProbeCall.Try(() => Invoke(animator, member));
    }

    static string Invoke(Animator animator, string member)
    {
        MethodInfo method = typeof(Animator).GetMethod(member, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static);
        if (method == null)
            return "missing " + member;
        ParameterInfo[] parameters = method.GetParameters();
        object[] args = new object[parameters.Length];
        for (int i = 0; i < parameters.Length; ++i)
        {
            Type type = parameters[i].ParameterType.IsByRef ? parameters[i].ParameterType.GetElementType() : parameters[i].ParameterType;
            args[i] = type == typeof(Animator) ? animator : (type.IsValueType ? Activator.CreateInstance(type) : null);
        }
        method.Invoke(method.IsStatic ? null : animator, args);
        return "done";
    }
}
