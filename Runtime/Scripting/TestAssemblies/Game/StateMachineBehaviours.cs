using NorvoEngine;
using NorvoEngine.Experimental.Director;

// State-machine behaviours with message signatures right and wrong.
public class StateEnterWithFloatLayer : StateMachineBehaviour
{
    public void OnStateEnter(Animator animator, AnimatorStateInfo info, float layer) {}
}

public class StateMessagesDeclaredRight : StateMachineBehaviour
{
    public void OnStateEnter(Animator animator, AnimatorStateInfo info, int layer) {}
    public void OnStateUpdate(Animator animator, AnimatorStateInfo info, int layer, AnimatorControllerPlayable playable) {}
    public void OnStateMachineEnter(Animator animator, int path) {}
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
