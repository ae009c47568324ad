Shader "Hidden/TerrainEngine/BillboardTree" {
  Properties {
    _MainTex ("Imposter", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
      Cull Off
      Program "vp" { SubProgram { GpuProgramIndex 0 } }
      Program "fp" { SubProgram { GpuProgramIndex 0 } }
    }
  }
  Fallback Off
}
