Shader "Homestead/Lit" {
  Properties {
    _Color ("Color", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Tags { "LightMode"="ForwardBase" }
      Program "vp" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { "FOG_EXP2" } GpuProgramIndex 1 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { "FOG_EXP2" } GpuProgramIndex 1 } }
    }
    Pass {
      Tags { "LightMode"="ForwardAdd" }
      Blend One One ZWrite Off
      Program "vp" { SubProgram { Keywords { "POINT" } GpuProgramIndex 2 } }
      Program "fp" { SubProgram { Keywords { "POINT" } GpuProgramIndex 2 } }
    }
  }
  Fallback Off
}
