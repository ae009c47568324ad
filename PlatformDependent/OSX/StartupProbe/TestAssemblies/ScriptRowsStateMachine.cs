using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // A state's behaviour that logs the messages of the state it sits on,
    // with the frame of the animator's own script.
    public class RowsStateLogger : StateMachineBehaviour
    {
        public static List<string> Log = new List<string>();

        static string Name(AnimatorStateInfo info) { return info.IsName("Calm") ? "Calm" : info.IsName("Busy") ? "Busy" : "?"; }

        public override void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) { Log.Add("enter:" + Name(info) + "@" + StateMachineRows.Frame); }
        public override void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer) { Log.Add("update:" + Name(info) + "@" + StateMachineRows.Frame); }
        public override void OnStateExit(Animator animator, AnimatorStateInfo info, int layer) { Log.Add("exit:" + Name(info) + "@" + StateMachineRows.Frame); }
    }

    public class FrameCounter : MonoBehaviour
    {
        void Update() { ++StateMachineRows.Frame; }
    }

    // An animator on a controller of the game's data whose two states each
    // carry a logging behaviour, through the player's frames: the enter,
    // update and exit messages of each state as a trigger moves it on; the
    // animator's integer and trigger parameters, and its behaviours.
    public static class StateMachineRows
    {
        public static int Frame;
        static GameObject s_Root;
        static Animator s_Animator;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            RowsStateLogger.Log.Clear();
            Frame = 0;
            return "ok";
        }

        public static string Build(string controllerName)
        {
            RuntimeAnimatorController controller = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(RuntimeAnimatorController)))
                if (found.name == controllerName)
                    controller = (RuntimeAnimatorController)found;
            if (controller == null)
                return "no controller " + controllerName;
            Time.timeScale = 1;
            s_Root = new GameObject("ScriptRowsStateMachine");
            s_Root.AddComponent<FrameCounter>();
            s_Animator = s_Root.AddComponent<Animator>();
            s_Animator.cullingMode = AnimatorCullingMode.AlwaysAnimate;
            s_Animator.runtimeAnimatorController = controller;
            return "ok";
        }

        public static string Go()
        {
            s_Animator.SetTrigger(Animator.StringToHash("Go"));
            return "ok";
        }

        public static string Messages()
        {
            string log = string.Join(" ", RowsStateLogger.Log.ToArray());
            RowsStateLogger.Log.Clear();
            return log;
        }

        public static string ParameterAndBehaviourRows()
        {
            RowTable t = new RowTable();
            Animator a = s_Animator;
            int count = Animator.StringToHash("Count");
            a.SetInteger(count, 7);
            t.Expect("SetInteger and GetInteger by hash", a.GetInteger(count), 7);
            a.SetInteger("Count", -3);
            t.Expect("GetInteger by name", a.GetInteger("Count"), -3);
            a.SetFloat(count, 2.5f);
            t.Expect("SetFloat on an integer", a.GetInteger(count), -3);
            int go = Animator.StringToHash("Go");
            a.SetTrigger(go);
            t.Expect("SetTrigger by hash", a.GetBool(go), true);
            a.ResetTrigger(go);
            t.Expect("ResetTrigger by hash", a.GetBool(go), false);
            a.SetTrigger("Go");
            a.ResetTrigger("Go");
            t.Expect("ResetTrigger by name", a.GetBool("Go"), false);
            RowsStateLogger[] behaviours = a.GetBehaviours<RowsStateLogger>();
            t.Expect("GetBehaviours: one of each state, the animator's own", behaviours.Length, 2);
            t.Expect("GetBehaviour", a.GetBehaviour<RowsStateLogger>() == behaviours[0], true);
            t.Expect("parameters", a.parameterCount, 2);
            return t.Result();
        }
    }
}
