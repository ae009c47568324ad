Shader "Nature/Soft Occlusion" {
  Properties {
    _Color ("Leaves", Color) = (0.2,0.6,0.25,1)
  }
  Dependency "BillboardShader" = "Hidden/Nature/Soft Occlusion Billboard"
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
