Shader "Hills/Lit" {
  Properties {
    _Color ("Color", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Tags { "LightMode"="ForwardBase" }
      Program "vp" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { "FOG_LINEAR" } GpuProgramIndex 1 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { "FOG_LINEAR" } GpuProgramIndex 1 } }
    }
  }
  Fallback Off
}
