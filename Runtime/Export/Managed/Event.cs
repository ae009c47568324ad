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

        // A key-down event from a key's name, as menus' shortcuts write them:
        // "a", "return", "f1", "[+]" (the keypad), each name after any of
        // the modifier marks & (Alt), ^ (Control), % (Command) and # (Shift).
        public static Event KeyboardEvent(string key)
        {
            Event made = new Event(0);
            made.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return made;
            int at = 0;
            EventModifiers modifiers = EventModifiers.None;
            for (; at < key.Length; at++)
            {
                char mark = key[at];
                if (mark == '&') modifiers |= EventModifiers.Alt;
                else if (mark == '^') modifiers |= EventModifiers.Control;
                else if (mark == '%') modifiers |= EventModifiers.Command;
                else if (mark == '#') modifiers |= EventModifiers.Shift;
                else break;
            }
            string name = key.Substring(at).ToLowerInvariant();
            KeyCode code = KeyCode.None;
            char character = '\0';
            switch (name)
            {
                case "[0]": code = KeyCode.Keypad0; character = '0'; modifiers |= EventModifiers.Numeric; break;
                case "[1]": code = KeyCode.Keypad1; character = '1'; modifiers |= EventModifiers.Numeric; break;
                case "[2]": code = KeyCode.Keypad2; character = '2'; modifiers |= EventModifiers.Numeric; break;
                case "[3]": code = KeyCode.Keypad3; character = '3'; modifiers |= EventModifiers.Numeric; break;
                case "[4]": code = KeyCode.Keypad4; character = '4'; modifiers |= EventModifiers.Numeric; break;
                case "[5]": code = KeyCode.Keypad5; character = '5'; modifiers |= EventModifiers.Numeric; break;
                case "[6]": code = KeyCode.Keypad6; character = '6'; modifiers |= EventModifiers.Numeric; break;
                case "[7]": code = KeyCode.Keypad7; character = '7'; modifiers |= EventModifiers.Numeric; break;
                case "[8]": code = KeyCode.Keypad8; character = '8'; modifiers |= EventModifiers.Numeric; break;
                case "[9]": code = KeyCode.Keypad9; character = '9'; modifiers |= EventModifiers.Numeric; break;
                case "[.]": code = KeyCode.KeypadPeriod; character = '.'; modifiers |= EventModifiers.Numeric; break;
                case "[/]": code = KeyCode.KeypadDivide; character = '/'; modifiers |= EventModifiers.Numeric; break;
                case "[-]": code = KeyCode.KeypadMinus; character = '-'; modifiers |= EventModifiers.Numeric; break;
                case "[+]": code = KeyCode.KeypadPlus; character = '+'; modifiers |= EventModifiers.Numeric; break;
                case "[=]": code = KeyCode.KeypadEquals; character = '='; modifiers |= EventModifiers.Numeric; break;
                case "[equals]": code = KeyCode.KeypadEquals; character = '='; modifiers |= EventModifiers.Numeric; break;
                case "[enter]": code = KeyCode.KeypadEnter; character = '\n'; modifiers |= EventModifiers.Numeric; break;
                case "up": code = KeyCode.UpArrow; modifiers |= EventModifiers.FunctionKey; break;
                case "down": code = KeyCode.DownArrow; modifiers |= EventModifiers.FunctionKey; break;
                case "left": code = KeyCode.LeftArrow; modifiers |= EventModifiers.FunctionKey; break;
                case "right": code = KeyCode.RightArrow; modifiers |= EventModifiers.FunctionKey; break;
                case "insert": code = KeyCode.Insert; modifiers |= EventModifiers.FunctionKey; break;
                case "home": code = KeyCode.Home; modifiers |= EventModifiers.FunctionKey; break;
                case "end": code = KeyCode.End; modifiers |= EventModifiers.FunctionKey; break;
                case "pgup": code = KeyCode.PageUp; modifiers |= EventModifiers.FunctionKey; break;
                case "page up": code = KeyCode.PageUp; modifiers |= EventModifiers.FunctionKey; break;
                case "pgdown": code = KeyCode.PageDown; modifiers |= EventModifiers.FunctionKey; break;
                case "page down": code = KeyCode.PageDown; modifiers |= EventModifiers.FunctionKey; break;
                case "backspace": code = KeyCode.Backspace; modifiers |= EventModifiers.FunctionKey; break;
                case "delete": code = KeyCode.Delete; modifiers |= EventModifiers.FunctionKey; break;
                case "tab": code = KeyCode.Tab; break;
                case "space": code = KeyCode.Space; character = ' '; break;
                case "return": code = KeyCode.Return; character = '\n'; break;
                case "escape": code = KeyCode.Escape; break;
                default:
                    if (name.Length == 1)
                    {
                        character = key[key.Length - 1];
                        if (name[0] >= 'a' && name[0] <= 'z')
                            code = KeyCode.A + (name[0] - 'a');
                        else if (name[0] >= '0' && name[0] <= '9')
                            code = KeyCode.Alpha0 + (name[0] - '0');
                        else
                            code = (KeyCode)name[0];
                    }
                    else if (name.Length >= 2 && name[0] == 'f' && char.IsDigit(name[1]))
                    {
                        int number;
                        if (int.TryParse(name.Substring(1), out number) && number >= 1 && number <= 15)
                        {
                            code = KeyCode.F1 + (number - 1);
                            modifiers |= EventModifiers.FunctionKey;
                        }
                    }
                    else
                    {
                        Debug.LogError("Unable to find key name that matches '" + name + "'");
                    }
                    break;
            }
            made.keyCode = code;
            made.character = character;
            made.modifiers = modifiers;
            return made;
        }

        // Moves the oldest queued GUI event into outEvent; false when none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetEventCount();
    }
}
