using System;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A GUI event. Each display has one master event that the engine makes
    // current before it hands an event to the OnGUI methods.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal IntPtr m_Ptr;

        const int kDisplayCount = 8;
        static Event[] s_MasterEvents;
        static Event s_Current;

        public Event() { }

        public Event(int displayIndex) { }

        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value ?? (s_MasterEvents != null ? s_MasterEvents[0] : null); }
        }

        // Called by the engine before each dispatch; a display outside the
        // table shares display 0's master event.
        static void Internal_MakeMasterEventCurrent(int displayIndex)
        {
            if (s_MasterEvents == null)
                s_MasterEvents = new Event[kDisplayCount];
            int slot = displayIndex >= 0 && displayIndex < kDisplayCount ? displayIndex : 0;
            if (s_MasterEvents[slot] == null)
                s_MasterEvents[slot] = new Event(slot);
            s_Current = s_MasterEvents[slot];
        }
    }
}
