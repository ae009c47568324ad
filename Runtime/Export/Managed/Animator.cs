using NorvoEngine.Experimental.Director;

namespace NorvoEngine
{
    // The controller-driven animation component; its members come with
    // controller evaluation.
    public class Animator : DirectorPlayer
    {
    }

    // What an animator reports about one state; members come with controller
    // evaluation.
    public struct AnimatorStateInfo
    {
    }
}
