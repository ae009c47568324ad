using System;

namespace NorvoEngine
{
    // Waits until the predicate holds (asked once a frame).
    public sealed class WaitUntil : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;

        public WaitUntil(Func<bool> predicate) { m_Predicate = predicate; }

        public override bool keepWaiting { get { return !m_Predicate(); } }
    }
}
