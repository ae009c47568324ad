Shader "Stage/Sky" {
  Properties {
    _Color ("Sky", Color) = (0.25,0.45,0.8,1)
    _HorizonColor ("Horizon", Color) = (0.75,0.8,0.85,1)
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
