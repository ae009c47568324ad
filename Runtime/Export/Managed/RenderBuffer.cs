using System;

namespace NorvoEngine
{
    // A colour or depth surface of a render texture or of the screen.
    public struct RenderBuffer
    {
        internal int m_RenderTextureInstanceID;
        internal IntPtr m_BufferPtr;

        internal int loadAction
        {
            get { return RenderBufferHelper.GetLoadAction(out this); }
            set { RenderBufferHelper.SetLoadAction(out this, value); }
        }

        internal int storeAction
        {
            get { return RenderBufferHelper.GetStoreAction(out this); }
            set { RenderBufferHelper.SetStoreAction(out this, value); }
        }
    }
}
