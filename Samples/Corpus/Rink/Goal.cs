using NorvoEngine;

// A goal's trigger in the pocket behind an end's mouth: the puck in it
// scores for the other side.
public class Goal : MonoBehaviour
{
    public int Entered { get; private set; }

    // The rival's goal is the player's point.
    public bool ForPlayer { get { return name == "Goal Rival"; } }

    void OnTriggerEnter(Collider other)
    {
        if (other.attachedRigidbody == null || other.name != "Puck")
            return;
        Entered++;
        Rink.Game.Scored(this);
    }
}
