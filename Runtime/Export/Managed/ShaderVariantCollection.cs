using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    public sealed class ShaderVariantCollection : Object
    {
        public struct ShaderVariant
        {
            public Shader shader;
            public Rendering.PassType passType;
            public string[] keywords;

            public ShaderVariant(Shader shader, Rendering.PassType passType, params string[] keywords)
            {
                this.shader = shader;
                this.passType = passType;
                this.keywords = keywords;
                Internal_CheckVariant(shader, passType, keywords);
            }

            [MethodImpl(MethodImplOptions.InternalCall)]
            static extern void Internal_CheckVariant(Shader shader, Rendering.PassType passType, string[] keywords);
        }

        public ShaderVariantCollection() { Internal_Create(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(ShaderVariantCollection mono);

        public extern int shaderCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int variantCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public bool Add(ShaderVariant variant) { return AddInternal(variant.shader, variant.passType, variant.keywords); }
        public bool Remove(ShaderVariant variant) { return RemoveInternal(variant.shader, variant.passType, variant.keywords); }
        public bool Contains(ShaderVariant variant) { return ContainsInternal(variant.shader, variant.passType, variant.keywords); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool AddInternal(Shader shader, Rendering.PassType passType, string[] keywords);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool RemoveInternal(Shader shader, Rendering.PassType passType, string[] keywords);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool ContainsInternal(Shader shader, Rendering.PassType passType, string[] keywords);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();

        public extern bool isWarmedUp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void WarmUp();
    }
}
