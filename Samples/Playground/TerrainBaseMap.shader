Shader "Diffuse" {
  Properties {
    _Color ("Ground", Color) = (0.62,0.47,0.28,1)
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Tags { "LightMode"="ForwardBase" }
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
