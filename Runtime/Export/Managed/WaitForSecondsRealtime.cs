namespace NorvoEngine
{
    // Waits for real seconds, whatever the time scale (a paused game too).
    public class WaitForSecondsRealtime : CustomYieldInstruction
    {
        readonly float m_WaitUntilTime;

        public WaitForSecondsRealtime(float time) { m_WaitUntilTime = Time.realtimeSinceStartup + time; }

        public override bool keepWaiting { get { return Time.realtimeSinceStartup < m_WaitUntilTime; } }
    }
}
