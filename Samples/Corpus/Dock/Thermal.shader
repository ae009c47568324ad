Shader "Dock/Thermal" {
  Properties {
    _Heat ("Heat", Float) = 0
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
