#version 150
// The loft's floor shows the light its realtime lightmap holds: the sun's
// and the sky's bounce off it and its own glow, decoded by the range the
// player gives for the texels the device stored (RGBM's 5, or 2 where the
// device decoded them at upload). Its meta pass draws its albedo into its
// lightmap's layout for the realtime GI.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 norvo_DynamicLightmapST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 xlv_LIGHTMAP;
void main()
{
    xlv_LIGHTMAP = in_TEXCOORD0 * norvo_DynamicLightmapST.xy + norvo_DynamicLightmapST.zw;
#ifdef META
    gl_Position = glstate_matrix_mvp * vec4(xlv_LIGHTMAP, 0.0, 1.0);
#else
    gl_Position = glstate_matrix_mvp * in_POSITION0;
#endif
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec2 xlv_LIGHTMAP;
out vec4 fragColor;
#ifdef META
uniform vec4 norvo_MetaFragmentControl;
uniform float norvo_OneOverOutputBoost;
uniform float norvo_MaxOutputValue;
void main()
{
    if (norvo_MetaFragmentControl.x > 0.5)
    {
        vec3 albedo = clamp(_Color.rgb, 0.0, 1.0);
        fragColor = vec4(min(pow(albedo, vec3(norvo_OneOverOutputBoost)), vec3(norvo_MaxOutputValue)), 1.0);
    }
    else
        fragColor = vec4(0.0);
}
#else
uniform sampler2D norvo_DynamicLightmap;
uniform vec4 norvo_DynamicLightmap_HDR;
void main()
{
    vec4 texel = texture(norvo_DynamicLightmap, xlv_LIGHTMAP);
    vec3 light = texel.rgb * (norvo_DynamicLightmap_HDR.x * texel.a);
    fragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
#endif
