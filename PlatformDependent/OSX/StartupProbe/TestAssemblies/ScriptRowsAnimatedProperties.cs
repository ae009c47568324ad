using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Legacy clips that animate one stored field of a component by its
    // name, as a clip made for that component does: binding the curve walks
    // the component class's type tree to the field. One family a table:
    // 3-D joints, 2-D joints, 2-D effectors, audio filters and zones, cloth.
    public static class AnimatedProperties
    {
        sealed class Row
        {
            public string family;
            public Type type;
            public string field;
            public float value;
            public Type[] needs;
            public Func<Component, float> read;
            public Component component;
        }

        static readonly List<Row> s_Rows = new List<Row>();
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Rows.Clear();
            return "ok";
        }

        static void Add(string family, Type type, string field, float value, Func<Component, float> read, params Type[] needs)
        {
            s_Rows.Add(new Row {family = family, type = type, field = field, value = value, needs = needs, read = read});
        }

        static void Table()
        {
            Type body = typeof(Rigidbody), body2D = typeof(Rigidbody2D), box2D = typeof(BoxCollider2D), source = typeof(AudioSource);
            Add("joints", typeof(HingeJoint), "m_Spring.spring", 7, c => ((HingeJoint)c).spring.spring, body);
            Add("joints", typeof(SpringJoint), "m_Damper", 3, c => ((SpringJoint)c).damper, body);
            Add("joints", typeof(CharacterJoint), "m_ProjectionDistance", 0.5f, c => ((CharacterJoint)c).projectionDistance, body);
            Add("joints", typeof(ConfigurableJoint), "m_ProjectionDistance", 0.75f, c => ((ConfigurableJoint)c).projectionDistance, body);
            Add("joints", typeof(FixedJoint), "m_BreakForce", 250, c => ((FixedJoint)c).breakForce, body);
            Add("joints2D", typeof(DistanceJoint2D), "m_Distance", 2.5f, c => ((DistanceJoint2D)c).distance, body2D);
            Add("joints2D", typeof(SpringJoint2D), "m_Frequency", 4, c => ((SpringJoint2D)c).frequency, body2D);
            Add("joints2D", typeof(HingeJoint2D), "m_BreakForce", 40, c => ((HingeJoint2D)c).breakForce, body2D);
            Add("joints2D", typeof(SliderJoint2D), "m_Angle", 30, c => ((SliderJoint2D)c).angle, body2D);
            Add("effectors", typeof(AreaEffector2D), "m_ForceMagnitude", 12, c => ((AreaEffector2D)c).forceMagnitude, box2D);
            Add("effectors", typeof(PointEffector2D), "m_ForceMagnitude", -6, c => ((PointEffector2D)c).forceMagnitude, box2D);
            Add("effectors", typeof(SurfaceEffector2D), "m_Speed", 3.5f, c => ((SurfaceEffector2D)c).speed, box2D);
            Add("effectors", typeof(PlatformEffector2D), "m_SurfaceArc", 90, c => ((PlatformEffector2D)c).surfaceArc, box2D);
            Add("effectors", typeof(BuoyancyEffector2D), "m_Density", 1.5f, c => ((BuoyancyEffector2D)c).density, box2D);
            Add("audio", typeof(AudioLowPassFilter), "m_LowpassResonanceQ", 2, c => ((AudioLowPassFilter)c).lowpassResonanceQ, source);
            Add("audio", typeof(AudioHighPassFilter), "m_CutoffFrequency", 800, c => ((AudioHighPassFilter)c).cutoffFrequency, source);
            Add("audio", typeof(AudioEchoFilter), "m_DecayRatio", 0.25f, c => ((AudioEchoFilter)c).decayRatio, source);
            Add("audio", typeof(AudioDistortionFilter), "m_DistortionLevel", 0.25f, c => ((AudioDistortionFilter)c).distortionLevel, source);
            Add("audio", typeof(AudioReverbFilter), "m_DryLevel", -500, c => ((AudioReverbFilter)c).dryLevel, source);
            Add("audio", typeof(AudioChorusFilter), "m_Rate", 1.25f, c => ((AudioChorusFilter)c).rate, source);
            Add("audio", typeof(AudioReverbZone), "m_MinDistance", 4, c => ((AudioReverbZone)c).minDistance);
            Add("cloth", typeof(Cloth), "m_Damping", 0.5f, c => ((Cloth)c).damping, typeof(SkinnedMeshRenderer));
            Add("cloth", typeof(Cloth), "m_StretchingStiffness", 0.25f, c => ((Cloth)c).stretchingStiffness, typeof(SkinnedMeshRenderer));
        }

        // Each row's component on an object of its own, under an animation
        // whose clip holds its field at the row's value.
        public static string Build()
        {
            Time.timeScale = 1;
            Table();
            s_Root = new GameObject("ScriptRowsAnimatedProperties");
            s_Root.transform.position = new Vector3(3000, 0, 0);
            for (int i = 0; i < s_Rows.Count; ++i)
            {
                Row row = s_Rows[i];
                GameObject holder = new GameObject(row.type.Name + "." + row.field);
                holder.transform.parent = s_Root.transform;
                holder.transform.localPosition = new Vector3(i * 10, 0, 0);
                foreach (Type need in row.needs)
                    if (holder.GetComponent(need) == null)
                        holder.AddComponent(need);
                row.component = holder.AddComponent(row.type);
                if (row.component == null)
                    return "no " + row.type.Name;
                AnimationClip clip = new AnimationClip();
                clip.legacy = true;
                clip.name = "Hold";
                clip.SetCurve("", row.type, row.field, new AnimationCurve(new Keyframe(0, row.value), new Keyframe(1, row.value)));
                Animation animation = holder.AddComponent<Animation>();
                animation.cullingType = AnimationCullingType.AlwaysAnimate;
                animation.AddClip(clip, "Hold");
                animation.Play("Hold");
            }
            return "ok";
        }

        // The families whose every row's component holds its value: a row
        // that does not is named with what it holds.
        public static string Animated()
        {
            Dictionary<string, int> held = new Dictionary<string, int>();
            List<string> faults = new List<string>();
            List<string> families = new List<string>();
            foreach (Row row in s_Rows)
            {
                if (!held.ContainsKey(row.family))
                {
                    held[row.family] = 0;
                    families.Add(row.family);
                }
                float seen = row.read(row.component);
                if (Math.Abs(seen - row.value) <= 0.0001f)
                    ++held[row.family];
                else
                    faults.Add(row.type.Name + "." + row.field + "=" + Text.Of(seen));
            }
            List<string> counts = new List<string>();
            foreach (string family in families)
                counts.Add(family + ":" + held[family]);
            return string.Join(" ", counts.ToArray()) + (faults.Count > 0 ? " faults " + string.Join(" ", faults.ToArray()) : "");
        }
    }
}
