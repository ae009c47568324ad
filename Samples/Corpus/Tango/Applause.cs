using NorvoEngine;

// The crowd's applause on the bow's state: how often a dancer bowed, and
// for how many of the animator's updates the bow has lasted.
public class Applause : StateMachineBehaviour
{
    public int bows;
    public int updates;

    public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        if (stateInfo.IsName("Bow"))
            bows++;
    }

    public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        updates++;
    }
}
