namespace NorvoEngine
{
    // The kinds of controller parameters, coded as the animation core's value types.
    public enum AnimatorControllerParameterType
    {
        Float = 1,
        Int = 3,
        Bool = 4,
        Trigger = 9
    }
}
