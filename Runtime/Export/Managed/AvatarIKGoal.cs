namespace NorvoEngine
{
    // The limbs inverse kinematics can reach for.
    public enum AvatarIKGoal
    {
        LeftFoot = 0,
        RightFoot = 1,
        LeftHand = 2,
        RightHand = 3
    }
}
