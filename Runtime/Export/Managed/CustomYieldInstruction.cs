using System.Collections;

namespace NorvoEngine
{
    // A yield of a coroutine that waits while keepWaiting is true: the
    // coroutine runs it as a nested one, asked once a frame.
    public abstract class CustomYieldInstruction : IEnumerator
    {
        public abstract bool keepWaiting { get; }

        public object Current { get { return null; } }

        public bool MoveNext() { return keepWaiting; }

        public void Reset() {}
    }
}
