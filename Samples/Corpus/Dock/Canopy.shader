Shader "Dock/Canopy" {
  Properties {
    _Color ("Colour", Color) = (1,1,1,1)
    _Cube ("Reflection", Cube) = "black" {}
    _Heat ("Heat", Float) = 0.1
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
