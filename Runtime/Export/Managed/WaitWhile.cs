using System;

namespace NorvoEngine
{
    // Waits while the predicate holds (asked once a frame).
    public sealed class WaitWhile : CustomYieldInstruction
    {
        readonly Func<bool> m_Predicate;

        public WaitWhile(Func<bool> predicate) { m_Predicate = predicate; }

        public override bool keepWaiting { get { return m_Predicate(); } }
    }
}
