using System.Collections.Generic;
using NorvoEngine;

// Logs the state it sits on as the animator enters and leaves it, with the
// layer that plays it: every state of the hero that matters carries one.
public class StateLogger : StateMachineBehaviour
{
    public string label = "";

    // What every logger heard, in order, for the tour to read.
    public static readonly List<string> Heard = new List<string>();

    public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        Note(animator, stateInfo, layerIndex, "entered");
    }

    public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        Note(animator, stateInfo, layerIndex, "left");
    }

    void Note(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, string what)
    {
        string line = label + " " + what + " on layer " + layerIndex;
        if (!stateInfo.IsName(label))
            line += " (the state info names another state)";
        if (animator == null || !animator.CompareTag("Player"))
            line += " (not the player's animator)";
        Heard.Add(line);
        Debug.Log(line);
    }
}
