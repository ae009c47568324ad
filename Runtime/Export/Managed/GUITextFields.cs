using System;

namespace NorvoEngine
{
    // Text fields, text areas and password fields: a click or the keyboard
    // focus gives a field the keys; characters type, Backspace and Delete
    // remove, the arrows, Home and End move (with Shift, select), Return
    // ends a single line, Escape gives back what it held.
    public partial class GUI
    {
        static readonly int s_TextFieldHash = "TextField".GetHashCode();
        static readonly int s_PasswordFieldHash = "PasswordField".GetHashCode();

        public static string TextField(Rect position, string text) { return TextField(position, text, -1, s_Skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, s_Skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }

        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Temp(text);
            DoTextField(position, GUIUtility.GetControlID(s_TextFieldHash, FocusType.Keyboard, position), content, false,
                        maxLength, style, '\0');
            return content.text;
        }

        public static string TextArea(Rect position, string text) { return TextArea(position, text, -1, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return TextArea(position, text, maxLength, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return TextArea(position, text, -1, style); }

        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Temp(text);
            DoTextField(position, GUIUtility.GetControlID(s_TextFieldHash, FocusType.Keyboard, position), content, true,
                        maxLength, style, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, s_Skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, s_Skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIContent content = GUIContent.Temp(password);
            DoTextField(position, GUIUtility.GetControlID(s_PasswordFieldHash, FocusType.Keyboard, position), content,
                        false, maxLength, style, maskChar == '\0' ? '*' : maskChar);
            return content.text;
        }

        // The field of the ID over the content's text, which it edits in
        // place. A mask stands for each character where the field is drawn
        // and pointed at.
        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style, char mask)
        {
            if (content.text == null)
                content.text = "";
            if (maxLength >= 0 && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);

            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.text = content.text;
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.isPasswordField = mask != '\0';
            bool hadKeyboard = GUIUtility.keyboardControl == id;

            Event current = Event.current;
            string before = editor.text;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        if (!hadKeyboard)
                        {
                            GUIUtility.keyboardControl = id;
                            editor.OnFocus();
                        }
                        WithShownText(editor, mask, delegate {
                            if (current.shift)
                                editor.SelectToPosition(current.mousePosition);
                            else
                                editor.MoveCursorToPosition(current.mousePosition);
                        });
                        GUISettings settings = s_Skin.settings;
                        if (current.clickCount == 2 && settings.doubleClickSelectsWord && !editor.isPasswordField)
                        {
                            editor.MoveWordLeft();
                            editor.SelectWordRight();
                        }
                        else if (current.clickCount == 3 && settings.tripleClickSelectsLine && !editor.isPasswordField)
                        {
                            editor.MoveLineStart();
                            editor.SelectLineEnd();
                        }
                        current.Use();
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                    {
                        WithShownText(editor, mask, delegate { editor.SelectToPosition(current.mousePosition); });
                        current.Use();
                    }
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl == id)
                    {
                        GUIUtility.hotControl = 0;
                        current.Use();
                    }
                    break;
                case EventType.KeyDown:
                    if (hadKeyboard)
                        HandleTextKey(current, editor, maxLength);
                    break;
                case EventType.Repaint:
                    if (GUIUtility.keyboardControl == id && CursorShows())
                    {
                        WithShownText(editor, mask, delegate {
                            editor.UpdateScrollOffset();
                            editor.DrawCursor(editor.text);
                        });
                    }
                    else
                    {
                        style.Draw(position, mask != '\0' ? new GUIContent(new string(mask, content.text.Length)) : content, id);
                    }
                    break;
            }
            if (GUIUtility.keyboardControl == id)
                GUIUtility.textFieldInput = true;
            else if (hadKeyboard)
                editor.OnLostFocus();
            if (editor.text != before)
            {
                content.text = editor.text;
                changed = true;
            }
        }

        static void HandleTextKey(Event current, TextEditor editor, int maxLength)
        {
            if (editor.HandleKeyEvent(current))
            {
                current.Use();
                return;
            }
            char typed = current.character;
            bool returnKey = current.keyCode == KeyCode.Return || current.keyCode == KeyCode.KeypadEnter ||
                             typed == '\n' || typed == '\r' || typed == (char)3;
            if (current.keyCode == KeyCode.Escape)
            {
                editor.Revert();
                GUIUtility.keyboardControl = 0;
                current.Use();
                return;
            }
            if (returnKey && !editor.multiline)
            {
                GUIUtility.keyboardControl = 0;
                current.Use();
                return;
            }
            if (current.keyCode == KeyCode.Tab || typed == '\t')
                return;
            if (returnKey)
                typed = current.character != '\0' ? '\n' : '\0';
            if (typed == '\0' || (typed < ' ' && typed != '\n') || typed == (char)127)
                return;
            if (maxLength < 0 || editor.text.Length - editor.SelectedText.Length < maxLength)
                editor.Insert(typed);
            current.Use();
        }

        // The blink of the text cursor, from the last click or key.
        static bool CursorShows()
        {
            float speed = s_Skin != null ? s_Skin.settings.cursorFlashSpeed : 0;
            if (speed <= 0)
                return true;
            float since = Time.realtimeSinceStartup - GUIStyle.Internal_GetCursorFlashOffset();
            return (since * speed) % 1.0f < 0.5f;
        }

        // What the editor measures against: the masks of a password field.
        static void WithShownText(TextEditor editor, char mask, Action action)
        {
            if (mask == '\0')
            {
                action();
                return;
            }
            string text = editor.content.text;
            int cursor = editor.cursorIndex, select = editor.selectIndex;
            editor.content.text = new string(mask, text.Length);
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            try
            {
                action();
            }
            finally
            {
                cursor = editor.cursorIndex;
                select = editor.selectIndex;
                editor.content.text = text;
                editor.cursorIndex = cursor;
                editor.selectIndex = select;
            }
        }
    }
}
