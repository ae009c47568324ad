using System.Runtime.InteropServices;

namespace NorvoEngine.Rendering
{
    // Crosses to native code as three ints: built-in type, name ID (-1 for
    // none) and texture instance ID. Type 15 names no built-in texture.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderTargetIdentifier
    {
        const int kNoBuiltin = 15;

        int m_Type;
        int m_NameID;
        int m_InstanceID;

        public RenderTargetIdentifier(BuiltinRenderTextureType type)
        {
            m_Type = (int)type;
            m_NameID = -1;
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(string name)
        {
            m_Type = kNoBuiltin;
            m_NameID = Shader.PropertyToID(name);
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(int nameID)
        {
            m_Type = kNoBuiltin;
            m_NameID = nameID;
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(Texture tex)
        {
            m_Type = kNoBuiltin;
            m_NameID = -1;
            m_InstanceID = tex != null ? tex.GetInstanceID() : 0;
        }

        public static implicit operator RenderTargetIdentifier(BuiltinRenderTextureType type) { return new RenderTargetIdentifier(type); }
        public static implicit operator RenderTargetIdentifier(string name) { return new RenderTargetIdentifier(name); }
        public static implicit operator RenderTargetIdentifier(int nameID) { return new RenderTargetIdentifier(nameID); }
        public static implicit operator RenderTargetIdentifier(Texture tex) { return new RenderTargetIdentifier(tex); }
    }
}
