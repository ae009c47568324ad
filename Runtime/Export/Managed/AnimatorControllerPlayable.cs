namespace NorvoEngine.Experimental.Director
{
    // The playable that runs a controller; its members come with controller
    // evaluation.
    public class AnimatorControllerPlayable
    {
    }
}
