using System;

namespace NorvoEngine
{
    // The editing state of a text field: its text, the cursor and the end
    // of the selection (the same index when nothing is selected), and how
    // far a single line scrolls to keep the cursor in view. A field keeps
    // one from event to event (GUIUtility.GetStateObject).
    public class TextEditor
    {
        public GUIContent content = new GUIContent();
        public Rect position;
        public GUIStyle style = GUIStyle.none;
        public bool multiline;
        public bool isPasswordField;
        public int controlID;
        public Vector2 scrollOffset;
        public bool hasHorizontalCursorPos;

        int m_CursorIndex;
        int m_SelectIndex;
        string m_TextBeforeEditing;

        public string text
        {
            get { return content.text ?? ""; }
            set
            {
                content.text = value ?? "";
                ClampPos();
            }
        }

        public int cursorIndex { get { return m_CursorIndex; } set { m_CursorIndex = value; ClampPos(); } }
        public int selectIndex { get { return m_SelectIndex; } set { m_SelectIndex = value; ClampPos(); } }

        // The older names of the two indices.
        public int pos { get { return cursorIndex; } set { cursorIndex = value; } }
        public int selectPos { get { return selectIndex; } set { selectIndex = value; } }

        public bool hasSelection { get { return m_CursorIndex != m_SelectIndex; } }

        public string SelectedText
        {
            get
            {
                int start = Math.Min(m_CursorIndex, m_SelectIndex);
                return text.Substring(start, Math.Abs(m_CursorIndex - m_SelectIndex));
            }
        }

        public void ClampPos()
        {
            int length = (content.text ?? "").Length;
            m_CursorIndex = Math.Max(0, Math.Min(m_CursorIndex, length));
            m_SelectIndex = Math.Max(0, Math.Min(m_SelectIndex, length));
        }

        // Taking the keyboard: a single line selects all it holds; the text
        // kept is what Escape gives back.
        public void OnFocus()
        {
            m_TextBeforeEditing = text;
            if (multiline)
                m_CursorIndex = m_SelectIndex = 0;
            else
                SelectAll();
        }

        public void OnLostFocus()
        {
            m_TextBeforeEditing = null;
            scrollOffset = Vector2.zero;
        }

        public void SelectAll()
        {
            m_CursorIndex = text.Length;
            m_SelectIndex = 0;
        }

        public void SelectNone() { m_SelectIndex = m_CursorIndex; }

        public void MoveLeft()
        {
            if (hasSelection)
                m_CursorIndex = m_SelectIndex = Math.Min(m_CursorIndex, m_SelectIndex);
            else
                m_CursorIndex = m_SelectIndex = Math.Max(0, m_CursorIndex - 1);
        }

        public void MoveRight()
        {
            if (hasSelection)
                m_CursorIndex = m_SelectIndex = Math.Max(m_CursorIndex, m_SelectIndex);
            else
                m_CursorIndex = m_SelectIndex = Math.Min(text.Length, m_CursorIndex + 1);
        }

        public void SelectLeft() { m_CursorIndex = Math.Max(0, m_CursorIndex - 1); }
        public void SelectRight() { m_CursorIndex = Math.Min(text.Length, m_CursorIndex + 1); }
        public void MoveTextStart() { m_CursorIndex = m_SelectIndex = 0; }
        public void MoveTextEnd() { m_CursorIndex = m_SelectIndex = text.Length; }
        public void SelectTextStart() { m_CursorIndex = 0; }
        public void SelectTextEnd() { m_CursorIndex = text.Length; }
        public void MoveLineStart() { m_CursorIndex = m_SelectIndex = LineStart(m_CursorIndex); }
        public void MoveLineEnd() { m_CursorIndex = m_SelectIndex = LineEnd(m_CursorIndex); }
        public void SelectLineStart() { m_CursorIndex = LineStart(m_CursorIndex); }
        public void SelectLineEnd() { m_CursorIndex = LineEnd(m_CursorIndex); }
        public void MoveWordLeft() { m_CursorIndex = m_SelectIndex = WordStart(m_CursorIndex); }
        public void MoveWordRight() { m_CursorIndex = m_SelectIndex = WordEnd(m_CursorIndex); }
        public void SelectWordLeft() { m_CursorIndex = WordStart(m_CursorIndex); }
        public void SelectWordRight() { m_CursorIndex = WordEnd(m_CursorIndex); }
        public void MoveUp() { m_CursorIndex = m_SelectIndex = LineAbove(m_CursorIndex, -1); }
        public void MoveDown() { m_CursorIndex = m_SelectIndex = LineAbove(m_CursorIndex, 1); }
        public void SelectUp() { m_CursorIndex = LineAbove(m_CursorIndex, -1); }
        public void SelectDown() { m_CursorIndex = LineAbove(m_CursorIndex, 1); }

        int LineStart(int index)
        {
            int newline = index > 0 ? text.LastIndexOf('\n', index - 1) : -1;
            return newline + 1;
        }

        int LineEnd(int index)
        {
            int newline = text.IndexOf('\n', index);
            return newline < 0 ? text.Length : newline;
        }

        static bool IsWordCharacter(char c) { return char.IsLetterOrDigit(c) || c == '_'; }

        int WordStart(int index)
        {
            string t = text;
            while (index > 0 && !IsWordCharacter(t[index - 1]))
                index--;
            while (index > 0 && IsWordCharacter(t[index - 1]))
                index--;
            return index;
        }

        int WordEnd(int index)
        {
            string t = text;
            while (index < t.Length && !IsWordCharacter(t[index]))
                index++;
            while (index < t.Length && IsWordCharacter(t[index]))
                index++;
            return index;
        }

        // The index one line up or down at the same column, by the text's
        // own line breaks (what a wrapped line shows is the style's).
        int LineAbove(int index, int direction)
        {
            int start = LineStart(index);
            int column = index - start;
            if (direction < 0)
            {
                if (start == 0)
                    return 0;
                int previousStart = LineStart(start - 1);
                return Math.Min(previousStart + column, start - 1);
            }
            int end = LineEnd(index);
            if (end >= text.Length)
                return text.Length;
            return Math.Min(end + 1 + column, LineEnd(end + 1));
        }

        public bool DeleteSelection()
        {
            if (!hasSelection)
                return false;
            int start = Math.Min(m_CursorIndex, m_SelectIndex);
            content.text = text.Remove(start, Math.Abs(m_CursorIndex - m_SelectIndex));
            m_CursorIndex = m_SelectIndex = start;
            return true;
        }

        public void ReplaceSelection(string replacement)
        {
            DeleteSelection();
            content.text = text.Insert(m_CursorIndex, replacement);
            m_CursorIndex = m_SelectIndex = m_CursorIndex + replacement.Length;
        }

        public void Insert(char c) { ReplaceSelection(c.ToString()); }

        public bool Backspace()
        {
            if (DeleteSelection())
                return true;
            if (m_CursorIndex == 0)
                return false;
            content.text = text.Remove(m_CursorIndex - 1, 1);
            m_CursorIndex = m_SelectIndex = m_CursorIndex - 1;
            return true;
        }

        public bool Delete()
        {
            if (DeleteSelection())
                return true;
            if (m_CursorIndex >= text.Length)
                return false;
            content.text = text.Remove(m_CursorIndex, 1);
            return true;
        }

        public void Copy()
        {
            if (hasSelection && !isPasswordField)
                GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(pasted))
                return false;
            if (!multiline)
                pasted = pasted.Replace("\r", "").Replace('\n', ' ');
            ReplaceSelection(pasted);
            return true;
        }

        // Escape: the text as it was when the field took the keyboard.
        public void Revert()
        {
            if (m_TextBeforeEditing != null)
                text = m_TextBeforeEditing;
            m_CursorIndex = m_SelectIndex = text.Length;
        }

        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            m_SelectIndex = m_CursorIndex = IndexAt(cursorPosition);
        }

        public void SelectToPosition(Vector2 cursorPosition) { m_CursorIndex = IndexAt(cursorPosition); }

        int IndexAt(Vector2 point)
        {
            style.Internal_clipOffset = scrollOffset;
            int index = style.GetCursorStringIndex(position, content, point);
            style.Internal_clipOffset = Vector2.zero;
            return Math.Max(0, Math.Min(index, text.Length));
        }

        // Keeps a single line's cursor inside the field by scrolling it.
        public void UpdateScrollOffset()
        {
            if (multiline)
                return;
            Vector2 cursor = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, m_CursorIndex);
            RectOffset padding = style.padding;
            float visible = position.width - padding.left - padding.right;
            float at = cursor.x - padding.left;
            if (at - scrollOffset.x > visible)
                scrollOffset.x = at - visible;
            if (at - scrollOffset.x < 0)
                scrollOffset.x = Math.Max(0, at);
            scrollOffset.y = 0;
        }

        public void DrawCursor(string newText)
        {
            content.text = newText;
            style.Internal_clipOffset = scrollOffset;
            style.DrawWithTextSelection(position, content, controlID, m_CursorIndex, m_SelectIndex);
            style.Internal_clipOffset = Vector2.zero;
        }

        // The editing keys; false for a key it leaves to others (characters
        // come apart from their keys and are typed by the field itself).
        public bool HandleKeyEvent(Event e)
        {
            bool shift = e.shift;
            bool command = e.command || e.control;
            switch (e.keyCode)
            {
                case KeyCode.LeftArrow:
                    if (command) { if (shift) SelectWordLeft(); else MoveWordLeft(); }
                    else if (shift) SelectLeft(); else MoveLeft();
                    return true;
                case KeyCode.RightArrow:
                    if (command) { if (shift) SelectWordRight(); else MoveWordRight(); }
                    else if (shift) SelectRight(); else MoveRight();
                    return true;
                case KeyCode.UpArrow:
                    if (!multiline) { if (shift) SelectTextStart(); else MoveTextStart(); }
                    else if (shift) SelectUp(); else MoveUp();
                    return true;
                case KeyCode.DownArrow:
                    if (!multiline) { if (shift) SelectTextEnd(); else MoveTextEnd(); }
                    else if (shift) SelectDown(); else MoveDown();
                    return true;
                case KeyCode.Home:
                    if (shift) SelectLineStart(); else MoveLineStart();
                    return true;
                case KeyCode.End:
                    if (shift) SelectLineEnd(); else MoveLineEnd();
                    return true;
                case KeyCode.Backspace:
                    Backspace();
                    return true;
                case KeyCode.Delete:
                    Delete();
                    return true;
            }
            if (command)
            {
                switch (e.keyCode)
                {
                    case KeyCode.A: SelectAll(); return true;
                    case KeyCode.C: Copy(); return true;
                    case KeyCode.X: Cut(); return true;
                    case KeyCode.V: Paste(); return true;
                }
            }
            return false;
        }
    }
}
