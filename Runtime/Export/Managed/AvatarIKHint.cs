namespace NorvoEngine
{
    // The middle joints that bend a limb towards a hint position.
    public enum AvatarIKHint
    {
        LeftKnee = 0,
        RightKnee = 1,
        LeftElbow = 2,
        RightElbow = 3
    }
}
