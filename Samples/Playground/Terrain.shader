Shader "Nature/Terrain/Diffuse" {
  Properties {
    _Color ("Ground", Color) = (0.62,0.47,0.28,1)
    _Control ("Control", 2D) = "red" {}
    _Splat0 ("Layer 0", 2D) = "white" {}
    _Splat1 ("Layer 1", 2D) = "white" {}
    _Splat2 ("Layer 2", 2D) = "white" {}
    _Splat3 ("Layer 3", 2D) = "white" {}
    _MainTex ("Base", 2D) = "white" {}
  }
  Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"
  Dependency "BaseMapShader" = "Diffuse"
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
