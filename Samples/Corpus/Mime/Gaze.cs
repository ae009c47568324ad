using NorvoEngine;

// The actor's head follows the ball and its left hand reaches for the lamp,
// each by a weight the show sets, in the animator's IK pass.
public class Gaze : MonoBehaviour
{
    public GameObject ball;
    public GameObject lamp;

    public float lookWeight;
    public float reachWeight;
    public int passes { get; private set; }

    Animator animator;

    void Awake()
    {
        animator = GetComponent<Animator>();
    }

    void OnAnimatorIK(int layerIndex)
    {
        passes++;
        if (ball != null)
        {
            animator.SetLookAtPosition(ball.transform.position);
            animator.SetLookAtWeight(lookWeight, 0.0f, 1.0f, 0.0f, 0.0f);
        }
        if (lamp != null)
        {
            animator.SetIKPosition(AvatarIKGoal.LeftHand, lamp.transform.position);
            animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, reachWeight);
        }
    }
}
