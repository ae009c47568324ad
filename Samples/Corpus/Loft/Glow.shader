Shader "Loft/Glow" {
  Properties {
    _Color ("Color", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Tags { "LightMode"="ForwardBase" }
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
    Pass {
      Tags { "LightMode"="Meta" }
      Cull Off
      Program "vp" { SubProgram { Keywords { "META" } GpuProgramIndex 1 } }
      Program "fp" { SubProgram { Keywords { "META" } GpuProgramIndex 1 } }
    }
  }
  Fallback Off
}
