using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Lays text out in a box; the first field owns the native generator.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TextGenerator : IDisposable
    {
        internal IntPtr m_Ptr;

        public TextGenerator() { Init(); }
        ~TextGenerator() { Dispose_cpp(); }

        public void Dispose()
        {
            Dispose_cpp();
            GC.SuppressFinalize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Dispose_cpp();

        public bool Populate(string str, TextGenerationSettings settings)
        {
            Color color = settings.color;
            return INTERNAL_CALL_Populate_Internal_cpp(this, str, settings.font, ref color, settings.fontSize, settings.scaleFactor,
                                                       settings.lineSpacing, (int)settings.fontStyle, settings.richText,
                                                       settings.resizeTextForBestFit, settings.resizeTextMinSize,
                                                       settings.resizeTextMaxSize, (int)settings.verticalOverflow,
                                                       (int)settings.horizontalOverflow, settings.updateBounds,
                                                       (int)settings.textAnchor, settings.generationExtents.x,
                                                       settings.generationExtents.y, settings.pivot.x, settings.pivot.y,
                                                       settings.generateOutOfBounds, settings.alignByGeometry);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator self, string str, Font font, ref Color color, int fontSize,
                                                               float scaleFactor, float lineSpacing, int style, bool richText,
                                                               bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize,
                                                               int verticalOverFlow, int horizontalOverflow, bool updateBounds,
                                                               int anchor, float extentsX, float extentsY, float pivotX, float pivotY,
                                                               bool generateOutOfBounds, bool alignByGeometry);

        public Rect rectExtents
        {
            get { Rect value; INTERNAL_get_rectExtents(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rectExtents(out Rect value);

        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetVerticesInternal(object vertices);
        public void GetVertices(List<UIVertex> vertices) { GetVerticesInternal(vertices); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UIVertex[] GetVerticesArray();

        public extern int characterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetCharactersInternal(object characters);
        public void GetCharacters(List<UICharInfo> characters) { GetCharactersInternal(characters); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UICharInfo[] GetCharactersArray();

        public extern int lineCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void GetLinesInternal(object lines);
        public void GetLines(List<UILineInfo> lines) { GetLinesInternal(lines); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern UILineInfo[] GetLinesArray();

        public extern int fontSizeUsedForBestFit { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
