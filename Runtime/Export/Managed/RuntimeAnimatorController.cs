namespace NorvoEngine
{
    // The controller asset an animator runs; its clip list comes with the
    // controller assets' script calls.
    public class RuntimeAnimatorController : Object
    {
    }
}
