using NorvoEngine;
using NorvoEngine.Experimental.Director;

// State-machine behaviours with message signatures right and wrong.
public class StateEnterWithFloatLayer : StateMachineBehaviour
{
    public void OnStateEnter(Animator animator, AnimatorStateInfo info, float layer) {}
}

public class StateMessagesDeclaredRight : StateMachineBehaviour
{
    public override void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) {}
    public void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer, AnimatorControllerPlayable playable) {}
    public override void OnStateMachineEnter(Animator animator, int path) {}
    public void OnStateMachineExit(object animator, int path, AnimatorControllerPlayable playable) {}
}

public class StateEnterWithoutParameters : StateMachineBehaviour
{
    public void OnStateEnter() {}
}

public class StateMachineEnterWithWrongPath : StateMachineBehaviour
{
    public void OnStateMachineEnter(Animator animator, string path) {}
}

// What the recording behaviours below were called with, in call order.
public static class StateCallLog
{
    static string s_Calls = "";
    // Set by a behaviour that takes the controller away, as clearing it would.
    public static bool stopped;

    public static void Add(string call) { s_Calls += (s_Calls.Length == 0 ? "" : " ") + call; }
    public static string Take() { string calls = s_Calls; s_Calls = ""; return calls; }
    public static bool Stopped() { return stopped; }
    public static void Reset() { s_Calls = ""; stopped = false; }
}

public class StateRecorder : StateMachineBehaviour
{
    protected virtual string Label { get { return "R"; } }
    protected virtual bool StopsOnExit { get { return false; } }

    public override void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) { StateCallLog.Add(Label + ".enter:" + layer); }
    public override void OnStateExit(Animator animator, AnimatorStateInfo info, int layer)
    {
        StateCallLog.Add(Label + ".exit:" + layer);
        if (StopsOnExit)
            StateCallLog.stopped = true;
    }
    public void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer, AnimatorControllerPlayable playable)
    {
        StateCallLog.Add(Label + ".update:" + layer + (playable == null ? ":none" : ":playable"));
    }
    public override void OnStateMachineEnter(Animator animator, int path) { StateCallLog.Add(Label + ".machineEnter:" + path); }
    public void OnStateMachineExit(Animator animator, int path, AnimatorControllerPlayable playable)
    {
        StateCallLog.Add(Label + ".machineExit:" + path);
    }
}

public class StateRecorderA : StateRecorder
{
    protected override string Label { get { return "A"; } }
    protected override bool StopsOnExit { get { return true; } }
}

public class StateRecorderB : StateRecorder
{
    protected override string Label { get { return "B"; } }
}

public class StateRecorderC : StateRecorder
{
    protected override string Label { get { return "C"; } }
}

public class StateThrower : StateMachineBehaviour
{
    public override void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer)
    {
        StateCallLog.Add("thrower.update");
        throw new System.InvalidOperationException("state update failed");
    }
}
