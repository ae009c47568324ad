Shader "Stage/Grade" {
  Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _Bars ("Bars", Float) = 0.06
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
