using System;
using System.Reflection;
using System.Runtime.Serialization;
using System.Threading;
using NorvoEngine;

// Avatars, the human trait catalogue, pose handlers and avatar building as
// rigging scripts use them; internal members are reached by reflection.
public static class AvatarProbe
{
    const BindingFlags Any = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;

    static object Call(Type type, object target, string method, params object[] arguments)
    {
        return type.GetMethod(method, Any).Invoke(target, arguments);
    }

    // Thousandths, as an integer: float formatting needs a native library the test host lacks.
    static string F(float value) { return ((long)Math.Round(value * 1000.0)).ToString(); }

    static string Q(Quaternion q) { return F(q.x) + "," + F(q.y) + "," + F(q.z) + "," + F(q.w); }

    // Counts, names and lookups of the catalogue.
    public static string Traits()
    {
        string[] muscles = HumanTrait.MuscleName;
        string[] bones = HumanTrait.BoneName;
        int distinct = 0;
        for (int i = 0; i < muscles.Length; ++i)
            if (Array.IndexOf(muscles, muscles[i]) == i)
                ++distinct;
        return HumanTrait.MuscleCount + " " + muscles.Length + " " + distinct + " " + muscles[52] + " | " + muscles[91] + " | " +
               HumanTrait.BoneCount + " " + bones.Length + " " + bones[0] + " | " + bones[38] + " | " + HumanTrait.RequiredBoneCount + " " +
               HumanTrait.RequiredBone(0) + " " + HumanTrait.RequiredBone(23) + " " + HumanTrait.BoneFromMuscle(51) + " " +
               HumanTrait.BoneFromMuscle(92) + " " + HumanTrait.MuscleFromBone(24, 1) + " " + HumanTrait.MuscleFromBone(41, 2) + " " +
               HumanTrait.GetParentBone(24) + " " + HumanTrait.GetParentBone(54) + " " + F(HumanTrait.GetMuscleDefaultMin(18)) + " " +
               F(HumanTrait.GetMuscleDefaultMax(18)) + " " + F(HumanTrait.GetMuscleDefaultMin(81));
    }

    // Validity, axis queries and a muscle limit edit.
    public static string Queries(Avatar avatar)
    {
        return ProbeCall.Try(() => {
            Type type = typeof(Avatar);
            string text = avatar.isValid + " " + avatar.isHuman;
            if (!avatar.isHuman)
                return text + " " + F((float)Call(type, avatar, "GetAxisLength", 15)) + " " +
                       Q((Quaternion)Call(type, avatar, "GetZYRoll", 15, new Vector3(0, 0, 1)));
            text += " " + ((float)Call(type, avatar, "GetAxisLength", 15) > 0);
            text += " " + Q((Quaternion)Call(type, avatar, "GetZYRoll", 15, new Vector3(0, 0, 0)));
            Call(type, avatar, "SetMuscleMinMax", 39, -10.0f, 10.0f);
            Vector3 sign = (Vector3)Call(type, avatar, "GetLimitSign", 15);
            Quaternion roll = (Quaternion)Call(type, avatar, "GetZYRoll", 15, new Vector3(0, 0, 1));
            float degrees = 2.0f * (float)Math.Asin(roll.z) * 57.29578f * (sign.z < 0 ? -1.0f : 1.0f);
            // Tenths of a degree.
            text += " " + (long)Math.Round(degrees * 10.0f);
            Quaternion pre = (Quaternion)Call(type, avatar, "GetPreRotation", 15);
            Quaternion post = (Quaternion)Call(type, avatar, "GetPostRotation", 15);
            text += " " + F(pre.x * pre.x + pre.y * pre.y + pre.z * pre.z + pre.w * pre.w) + " " +
                    F(post.x * post.x + post.y * post.y + post.z * post.z + post.w * post.w);
            Call(type, avatar, "SetParameter", 6, 0.25f);
            Quaternion parent = new Quaternion(0, 0, 0, 1);
            text += " " + Q((Quaternion)Call(type, avatar, "GetZYPostQ", 54, parent, parent));
            return text;
        });
    }

    public static string HasCollider(Avatar avatar, int bone)
    {
        return ProbeCall.Try(() => Call(typeof(HumanTrait), null, "HasCollider", avatar, bone).ToString());
    }

    static HumanPose NewPose(float bend)
    {
        HumanPose pose = new HumanPose();
        pose.bodyRotation = new Quaternion(0, 0, 0, 1);
        pose.muscles = new float[HumanTrait.MuscleCount];
        for (int m = 0; m < pose.muscles.Length; ++m)
            pose.muscles[m] = HumanTrait.MuscleName[m].Contains("Twist") ? 0.0f : bend * (float)Math.Sin(0.7 * m);
        return pose;
    }

    // Set then get: the largest muscle and body position differences.
    public static string PoseRoundTrip(Avatar avatar, Transform root)
    {
        return ProbeCall.Try(() => {
            HumanPoseHandler handler = new HumanPoseHandler(avatar, root);
            HumanPose rest = new HumanPose();
            handler.GetHumanPose(ref rest);
            HumanPose pose = NewPose(0.4f);
            pose.bodyPosition = new Vector3(rest.bodyPosition.x + 0.25f, rest.bodyPosition.y, rest.bodyPosition.z);
            pose.bodyRotation = rest.bodyRotation;
            handler.SetHumanPose(ref pose);
            HumanPose back = new HumanPose();
            handler.GetHumanPose(ref back);
            float muscles = 0;
            for (int m = 0; m < pose.muscles.Length; ++m)
                muscles = Math.Max(muscles, Math.Abs(pose.muscles[m] - back.muscles[m]));
            float body = Math.Max(Math.Abs(back.bodyPosition.x - pose.bodyPosition.x),
                                  Math.Max(Math.Abs(back.bodyPosition.y - pose.bodyPosition.y), Math.Abs(back.bodyPosition.z - pose.bodyPosition.z)));
            handler.Dispose();
            return back.muscles.Length + " " + (muscles <= 1e-3f) + " " + (body <= 1e-4f);
        });
    }

    static Transform Descendant(Transform parent, string name)
    {
        for (int i = 0; i < parent.childCount; ++i)
        {
            Transform child = parent.GetChild(i);
            if (child.name == name)
                return child;
            Transform below = Descendant(child, name);
            if (below != null)
                return below;
        }
        return null;
    }

    // A bone destroyed under a live handler: the handler goes on with the
    // bones that are left; the remaining bones still move on a set.
    public static string DestroyedBone(Avatar avatar, Transform root, string bone, string moved)
    {
        return ProbeCall.Try(() => {
            HumanPoseHandler handler = new HumanPoseHandler(avatar, root);
            HumanPose rest = new HumanPose();
            handler.GetHumanPose(ref rest);
            Transform doomed = Descendant(root, bone);
            if (doomed == null)
                return "no " + bone;
            NorvoEngine.Object.DestroyImmediate(doomed.gameObject);
            HumanPose read = new HumanPose();
            handler.GetHumanPose(ref read);
            Transform watched = Descendant(root, moved);
            Quaternion before = watched.localRotation;
            HumanPose pose = NewPose(0.4f);
            pose.bodyPosition = rest.bodyPosition;
            pose.bodyRotation = rest.bodyRotation;
            handler.SetHumanPose(ref pose);
            Quaternion after = watched.localRotation;
            handler.Dispose();
            float dot = Math.Abs(before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w);
            return read.muscles.Length + " " + (dot < 0.9999f);
        });
    }

    // The native calls on a disposed handler: false, nothing written.
    public static string Disposed(Avatar avatar, Transform root)
    {
        return ProbeCall.Try(() => {
            HumanPoseHandler handler = new HumanPoseHandler(avatar, root);
            handler.Dispose();
            handler.Dispose();
            Vector3 position = new Vector3(7, 8, 9);
            Quaternion rotation = new Quaternion(1, 2, 3, 4);
            float[] muscles = new float[HumanTrait.MuscleCount];
            muscles[0] = 5;
            object[] arguments = { handler, position, rotation, muscles };
            object got = Call(typeof(HumanPoseHandler), null, "INTERNAL_CALL_Internal_GetHumanPose", arguments);
            object set = Call(typeof(HumanPoseHandler), null, "INTERNAL_CALL_Internal_SetHumanPose", arguments);
            Vector3 p = (Vector3)arguments[1];
            return got + " " + set + " " + F(p.x) + F(p.y) + F(p.z) + " " + Q((Quaternion)arguments[2]) + " " + F(muscles[0]);
        });
    }

    // Native argument checks of the constructor and of the muscle array.
    public static string NativeChecks(Avatar human, Avatar other, Transform root, string which)
    {
        return ProbeCall.Try(() => {
            Type type = typeof(HumanPoseHandler);
            HumanPoseHandler blank = (HumanPoseHandler)FormatterServices.GetUninitializedObject(type);
            switch (which)
            {
                case "null avatar": Call(type, blank, "Internal_HumanPoseHandler", null, root); break;
                case "other avatar": Call(type, blank, "Internal_HumanPoseHandler", other, root); break;
                case "null root": Call(type, blank, "Internal_HumanPoseHandler", human, null); break;
                case "short get":
                case "short set":
                {
                    HumanPoseHandler handler = new HumanPoseHandler(human, root);
                    try
                    {
                        string method = which == "short get" ? "INTERNAL_CALL_Internal_GetHumanPose" : "INTERNAL_CALL_Internal_SetHumanPose";
                        Call(type, null, method, handler, Vector3.zero, new Quaternion(0, 0, 0, 1), new float[91]);
                    }
                    finally
                    {
                        handler.Dispose();
                    }
                    break;
                }
                case "short managed":
                {
                    HumanPoseHandler handler = new HumanPoseHandler(human, root);
                    HumanPose pose = NewPose(0);
                    pose.muscles = new float[91];
                    try { handler.SetHumanPose(ref pose); }
                    finally { handler.Dispose(); }
                    break;
                }
                default: return "unknown " + which;
            }
            return "no exception";
        });
    }

    // The constructor run again on a live handler: the new one serves.
    public static string SecondHandler(Avatar avatar, Transform root)
    {
        return ProbeCall.Try(() => {
            HumanPoseHandler handler = new HumanPoseHandler(avatar, root);
            FieldInfo field = typeof(HumanPoseHandler).GetField("m_Ptr", Any);
            IntPtr first = (IntPtr)field.GetValue(handler);
            Call(typeof(HumanPoseHandler), handler, "Internal_HumanPoseHandler", avatar, root);
            IntPtr second = (IntPtr)field.GetValue(handler);
            HumanPose pose = new HumanPose();
            handler.GetHumanPose(ref pose);
            handler.Dispose();
            return (first != IntPtr.Zero) + " " + (second != IntPtr.Zero) + " " + (first != second) + " " + pose.muscles.Length +
                   " " + ((IntPtr)field.GetValue(handler) == IntPtr.Zero);
        });
    }

    // One call from a worker thread.
    public static string FromWorker(Avatar avatar, GameObject go, string which)
    {
        string result = "not run";
        Thread worker = new Thread(() => {
            result = ProbeCall.Try(() => {
                switch (which)
                {
                    case "isHuman": return avatar.isHuman.ToString();
                    case "BoneName": return HumanTrait.BoneName.Length.ToString();
                    case "human": return Describe(AvatarBuilder.BuildHumanAvatar(go, new HumanDescription()));
                    case "generic": return Describe(AvatarBuilder.BuildGenericAvatar(go, ""));
                    default: return "unknown " + which;
                }
            });
        });
        worker.Start();
        worker.Join();
        return result;
    }

    // Validity of a built avatar, which is destroyed again.
    static string Describe(Avatar avatar)
    {
        if (avatar == null)
            return "null";
        string text = avatar.isValid + " " + avatar.isHuman;
        NorvoEngine.Object.DestroyImmediate(avatar);
        return text;
    }

    public static string BuildHuman(GameObject go, HumanDescription description)
    {
        return ProbeCall.Try(() => Describe(AvatarBuilder.BuildHumanAvatar(go, description)));
    }

    public static string BuildGeneric(GameObject go, string rootMotion)
    {
        return ProbeCall.Try(() => Describe(AvatarBuilder.BuildGenericAvatar(go, rootMotion)));
    }

    // What the script side reads from a description the engine made.
    public static string ReadDescription(HumanDescription description)
    {
        HumanBone bone = description.human[1];
        SkeletonBone skeleton = description.skeleton[2];
        return description.human.Length + " " + description.skeleton.Length + " " + bone.humanName + " " + bone.boneName + " " +
               bone.limit.useDefaultValues + " " + F(bone.limit.min.y) + " " + F(bone.limit.max.z) + " " + F(bone.limit.axisLength) + " " +
               skeleton.name + " " + F(skeleton.position.y) + " " + F(skeleton.rotation.w) + " " + F(skeleton.scale.x) + " " +
               skeleton.transformModified + " " + F(description.upperArmTwist) + " " + F(description.feetSpacing) + " " +
               description.hasTranslationDoF;
    }

    // A description the script side made, for the engine to read.
    public static HumanDescription MakeDescription()
    {
        HumanDescription description = new HumanDescription();
        description.human = new HumanBone[2];
        description.human[0].humanName = "Hips";
        description.human[0].boneName = "Pelvis";
        HumanLimit limit = new HumanLimit();
        limit.min = new Vector3(-1, -2, -3);
        limit.max = new Vector3(4, 5, 6);
        limit.center = new Vector3(0.5f, 0.25f, 0.125f);
        limit.axisLength = 0.75f;
        limit.useDefaultValues = false;
        description.human[1].limit = limit;
        description.human[1].humanName = "Left Thumb Proximal";
        description.human[1].boneName = "Thumb1";
        description.skeleton = new SkeletonBone[1];
        description.skeleton[0].name = "Root";
        description.skeleton[0].position = new Vector3(1, 2, 3);
        description.skeleton[0].rotation = new Quaternion(0, 0.6f, 0, 0.8f);
        description.skeleton[0].scale = new Vector3(2, 2, 2);
        description.skeleton[0].transformModified = 5;
        description.upperArmTwist = 0.1f;
        description.lowerArmTwist = 0.2f;
        description.upperLegTwist = 0.3f;
        description.lowerLegTwist = 0.4f;
        description.armStretch = 0.06f;
        description.legStretch = 0.07f;
        description.feetSpacing = 0.08f;
        description.hasTranslationDoF = true;
        return description;
    }
}
