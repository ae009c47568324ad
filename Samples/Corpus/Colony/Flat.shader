Shader "Colony/Flat" {
  Properties {
    _Color ("Color", Color) = (1,1,1,1)
    _MainTex ("Paint", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Name "FLAT"
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
