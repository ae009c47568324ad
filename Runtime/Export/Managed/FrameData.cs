using System.Runtime.InteropServices;

namespace NorvoEngine.Experimental.Director
{
    // The frame a playable is prepared or processed in; laid out packed like
    // the engine's record (update id, time, last time, time scale).
    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct FrameData
    {
        internal int m_UpdateId;
        internal double m_Time;
        internal double m_LastTime;
        internal float m_TimeScale;

        public int updateId { get { return m_UpdateId; } }
        public float time { get { return (float)m_Time; } }
        public float lastTime { get { return (float)m_LastTime; } }
        public float deltaTime { get { return (float)(m_Time - m_LastTime); } }
        public float timeScale { get { return m_TimeScale; } }
        public double dTime { get { return m_Time; } }
        public double dLastTime { get { return m_LastTime; } }
        public double dDeltaTime { get { return m_Time - m_LastTime; } }
    }
}
