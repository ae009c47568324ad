Shader "Dock/Scanlines" {
  Properties {
    _MainTex ("Picture", 2D) = "white" {}
  }
  SubShader {
    Pass {
      ZWrite Off ZTest Always Cull Off
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
