using NorvoEngine;

// The actor's head follows the ball, its left hand reaches for the lamp and
// its left foot steps onto a box, each by a weight the show sets, in the
// animator's IK pass.
public class Gaze : MonoBehaviour
{
    public GameObject ball;
    public GameObject lamp;

    public float lookWeight;
    public float reachWeight;
    // The box the left foot steps onto, its knee pointed at the hint.
    public GameObject step;
    public float stepWeight;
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
        if (step != null)
        {
            animator.SetIKPosition(AvatarIKGoal.LeftFoot, step.transform.position + new Vector3(0, 0.1f, 0));
            animator.SetIKPositionWeight(AvatarIKGoal.LeftFoot, stepWeight);
            animator.SetIKHintPosition(AvatarIKHint.LeftKnee, step.transform.position + new Vector3(0, 0.6f, 1.0f));
            animator.SetIKHintPositionWeight(AvatarIKHint.LeftKnee, stepWeight);
        }
    }
}
