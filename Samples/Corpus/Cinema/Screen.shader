Shader "Cinema/Screen" {
  Properties {
    _MainTex ("Picture", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
