#version 150
// The farm's lit shader: the base pass lights by the sun and the ambient
// colour and fades into the fog with distance; the additive pass adds the
// torch, falling off to nothing at its range.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_WORLD;
out vec3 xlv_NORMAL;
out float xlv_DEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_WORLD = (_Object2World * in_POSITION0).xyz;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
    xlv_DEPTH = gl_Position.w;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 xlv_WORLD;
in vec3 xlv_NORMAL;
in float xlv_DEPTH;
out vec4 fragColor;
#if defined(POINT)
uniform mat4 _LightMatrix0;
void main()
{
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
    vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);
    float atten = max(0.0, 1.0 - dot(coord.xyz, coord.xyz));
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * max(dot(normalize(xlv_NORMAL), toLight), 0.0) * atten, 0.0);
}
#else
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 norvo_FogParams;
uniform vec4 norvo_FogColor;
void main()
{
    vec3 ambient = glstate_lightmodel_ambient.rgb * 2.0;
    float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    vec3 lit = _Color.rgb * (ambient + _LightColor0.rgb * lambert);
#if defined(FOG_EXP2)
    float density = xlv_DEPTH * norvo_FogParams.x;
    lit = mix(norvo_FogColor.rgb, lit, clamp(exp2(-density * density), 0.0, 1.0));
#endif
    fragColor = vec4(lit, 1.0);
}
#endif
#endif
