using System;

namespace NorvoEngine
{
    // Rows of buttons of which one is chosen: the toolbar (one row) and the
    // selection grid (so many a row).
    public partial class GUI
    {
        static readonly int s_ButtonGridHash = "ButtonGrid".GetHashCode();

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.Temp(texts), s_Skin.button); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.Temp(images), s_Skin.button); }
        public static int Toolbar(Rect position, int selected, GUIContent[] contents) { return Toolbar(position, selected, contents, s_Skin.button); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            return DoButtonGrid(position, selected, contents, contents.Length, style);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, s_Skin.button); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, s_Skin.button); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount) { return SelectionGrid(position, selected, content, xCount, s_Skin.button); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            return DoButtonGrid(position, selected, contents, xCount, style);
        }

        // The space between two cells: the larger of the two margins met.
        internal static float GridSpacingX(GUIStyle style) { return Math.Max(style.margin.left, style.margin.right); }
        internal static float GridSpacingY(GUIStyle style) { return Math.Max(style.margin.top, style.margin.bottom); }

        // The cells, row by row, filling the rectangle; one control for the
        // whole grid, so a press and its release must meet the same cell.
        static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            int count = contents.Length;
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Passive, position);
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarning("You are trying to create a SelectionGrid with zero or less elements to be displayed in the horizontal direction. Set xCount to a positive value.");
                return selected;
            }
            int rows = (count + xCount - 1) / xCount;
            float spacingX = GridSpacingX(style), spacingY = GridSpacingY(style);
            float cellWidth = (position.width - spacingX * (xCount - 1)) / xCount;
            float cellHeight = (position.height - spacingY * (rows - 1)) / rows;
            if (style.fixedWidth != 0)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                cellHeight = style.fixedHeight;

            Event current = Event.current;
            GUIButtonGridState pressed = (GUIButtonGridState)GUIUtility.GetStateObject(typeof(GUIButtonGridState), id);
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                {
                    int cell = CellUnder(position, current.mousePosition, count, xCount, cellWidth, cellHeight, spacingX, spacingY);
                    if (cell >= 0)
                    {
                        GUIUtility.hotControl = id;
                        pressed.pressedCell = cell;
                        current.Use();
                    }
                    break;
                }
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                        current.Use();
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl == id)
                    {
                        GUIUtility.hotControl = 0;
                        current.Use();
                        int cell = CellUnder(position, current.mousePosition, count, xCount, cellWidth, cellHeight, spacingX, spacingY);
                        if (cell >= 0 && cell == pressed.pressedCell)
                        {
                            changed = true;
                            return cell;
                        }
                    }
                    break;
                case EventType.Repaint:
                {
                    bool hotHere = GUIUtility.hotControl == id;
                    int under = CellUnder(position, current.mousePosition, count, xCount, cellWidth, cellHeight, spacingX, spacingY);
                    for (int i = 0; i < count; i++)
                    {
                        Rect cell = CellRect(position, i, xCount, cellWidth, cellHeight, spacingX, spacingY);
                        bool hover = i == under && (GUIUtility.hotControl == 0 || hotHere) && enabled;
                        bool active = hotHere && i == under && i == pressed.pressedCell && enabled;
                        style.Draw(cell, contents[i], hover, active, i == selected, false);
                    }
                    // The cells draw by their states alone: the one under the pointer tells its tooltip.
                    if (under >= 0 && !string.IsNullOrEmpty(contents[under].tooltip))
                        tooltip = contents[under].tooltip;
                    break;
                }
            }
            return selected;
        }

        static Rect CellRect(Rect position, int index, int xCount, float cellWidth, float cellHeight, float spacingX, float spacingY)
        {
            int column = index % xCount, row = index / xCount;
            return new Rect(position.x + column * (cellWidth + spacingX), position.y + row * (cellHeight + spacingY), cellWidth, cellHeight);
        }

        static int CellUnder(Rect position, Vector2 point, int count, int xCount, float cellWidth, float cellHeight, float spacingX, float spacingY)
        {
            for (int i = 0; i < count; i++)
            {
                if (CellRect(position, i, xCount, cellWidth, cellHeight, spacingX, spacingY).Contains(point))
                    return i;
            }
            return -1;
        }
    }
}
