using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A GUI event over a native event. Each display has one master event that
    // the engine makes current, and fills, before it hands an event to the
    // OnGUI methods.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal IntPtr m_Ptr;
        // Made over another owner's native event: never freed here.
        bool m_Borrowed;

        const int kDisplayCount = 8;
        static Event[] s_MasterEvents;
        static Event s_Current;

        public Event() { Init(0); }

        public Event(int displayIndex) { Init(displayIndex); }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        Event(IntPtr ptr)
        {
            m_Borrowed = true;
            InitPtr(ptr);
        }

        // An event whose Init never ran (no native calls yet) frees nothing.
        ~Event()
        {
            if (!m_Borrowed && m_Ptr != IntPtr.Zero)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init(int displayIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitPtr(IntPtr ptr);

        public static Event current
        {
            get { return s_Current; }
            set
            {
                Event next = value ?? (s_MasterEvents != null ? s_MasterEvents[0] : null);
                s_Current = next;
                if (next != null)
                    Internal_SetNativeEvent(next.m_Ptr);
            }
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
            Internal_SetNativeEvent(s_Current.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        // The type as stored, without the GUI state's filters.
        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The type the GUI code should act on (ignored while the GUI is
        // disabled or a modal window blocks it).
        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int displayIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public bool shift { get { return Held(EventModifiers.Shift); } set { Hold(EventModifiers.Shift, value); } }
        public bool control { get { return Held(EventModifiers.Control); } set { Hold(EventModifiers.Control, value); } }
        public bool alt { get { return Held(EventModifiers.Alt); } set { Hold(EventModifiers.Alt, value); } }
        public bool command { get { return Held(EventModifiers.Command); } set { Hold(EventModifiers.Command, value); } }
        public bool capsLock { get { return Held(EventModifiers.CapsLock); } set { Hold(EventModifiers.CapsLock, value); } }
        public bool numeric { get { return Held(EventModifiers.Numeric); } set { Hold(EventModifiers.Numeric, value); } }
        public bool functionKey { get { return Held(EventModifiers.FunctionKey); } }

        bool Held(EventModifiers modifier) { return (modifiers & modifier) != 0; }

        void Hold(EventModifiers modifier, bool held)
        {
            modifiers = held ? modifiers | modifier : modifiers & ~modifier;
        }

        public bool isKey { get { EventType t = type; return t == EventType.KeyDown || t == EventType.KeyUp; } }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        // Moves the oldest queued GUI event into outEvent; false when none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetEventCount();
    }
}
