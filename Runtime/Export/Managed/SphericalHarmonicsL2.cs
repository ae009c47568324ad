using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.Rendering
{
    // 27 coefficients, nine per channel: red, then green, then blue; passed
    // to native code by reference.
    [StructLayout(LayoutKind.Sequential)]
    public unsafe struct SphericalHarmonicsL2
    {
        const int kCoefficientCount = 9;
        fixed float m_Coefficients[27];

        public float this[int rgb, int coefficient]
        {
            get
            {
                int index = IndexOf(rgb, coefficient);
                fixed (float* coefficients = m_Coefficients)
                    return coefficients[index];
            }
            set
            {
                int index = IndexOf(rgb, coefficient);
                fixed (float* coefficients = m_Coefficients)
                    coefficients[index] = value;
            }
        }

        static int IndexOf(int rgb, int coefficient)
        {
            if (rgb < 0 || rgb > 2 || coefficient < 0 || coefficient >= kCoefficientCount)
                throw new IndexOutOfRangeException("Invalid index!");
            return rgb * kCoefficientCount + coefficient;
        }

        public void Clear() { ClearInternal(ref this); }

        static void ClearInternal(ref SphericalHarmonicsL2 sh) { INTERNAL_CALL_ClearInternal(ref sh); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearInternal(ref SphericalHarmonicsL2 sh);

        public void AddAmbientLight(Color color) { AddAmbientLightInternal(color, ref this); }

        static void AddAmbientLightInternal(Color color, ref SphericalHarmonicsL2 sh) { INTERNAL_CALL_AddAmbientLightInternal(ref color, ref sh); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddAmbientLightInternal(ref Color color, ref SphericalHarmonicsL2 sh);

        public void AddDirectionalLight(Vector3 direction, Color color, float intensity)
        {
            Color scaled = new Color(color.r * intensity, color.g * intensity, color.b * intensity, color.a);
            AddDirectionalLightInternal(direction, scaled, ref this);
        }

        static void AddDirectionalLightInternal(Vector3 direction, Color color, ref SphericalHarmonicsL2 sh)
        {
            INTERNAL_CALL_AddDirectionalLightInternal(ref direction, ref color, ref sh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddDirectionalLightInternal(ref Vector3 direction, ref Color color, ref SphericalHarmonicsL2 sh);
    }
}
