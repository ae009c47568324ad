Shader "Loft/Sky" {
  Properties {
    _Color ("Sky", Color) = (0.9,0.35,0.2,1)
  }
  SubShader {
    Tags { "Queue"="Background" "RenderType"="Background" }
    Pass {
      Cull Off ZWrite Off
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
