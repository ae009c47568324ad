Shader "Sample/Lit" {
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
      Tags { "LightMode"="ForwardAdd" "ShadowSupport"="True" }
      Blend One One ZWrite Off
      Program "vp" {
        SubProgram { Keywords { "DIRECTIONAL" } GpuProgramIndex 1 }
        SubProgram { Keywords { "POINT" } GpuProgramIndex 2 }
        SubProgram { Keywords { "SPOT" } GpuProgramIndex 3 }
        SubProgram { Keywords { "POINT" "SHADOWS_CUBE" } GpuProgramIndex 4 }
        SubProgram { Keywords { "SPOT" "SHADOWS_DEPTH" } GpuProgramIndex 5 }
      }
      Program "fp" {
        SubProgram { Keywords { "DIRECTIONAL" } GpuProgramIndex 1 }
        SubProgram { Keywords { "POINT" } GpuProgramIndex 2 }
        SubProgram { Keywords { "SPOT" } GpuProgramIndex 3 }
        SubProgram { Keywords { "POINT" "SHADOWS_CUBE" } GpuProgramIndex 4 }
        SubProgram { Keywords { "SPOT" "SHADOWS_DEPTH" } GpuProgramIndex 5 }
      }
    }
    Pass {
      Tags { "LightMode"="ShadowCaster" }
      Program "vp" { SubProgram { Keywords { "SHADOWS_DEPTH" } GpuProgramIndex 6 } SubProgram { Keywords { "SHADOWS_CUBE" } GpuProgramIndex 7 } }
      Program "fp" { SubProgram { Keywords { "SHADOWS_DEPTH" } GpuProgramIndex 6 } SubProgram { Keywords { "SHADOWS_CUBE" } GpuProgramIndex 7 } }
    }
  }
  Fallback Off
}
