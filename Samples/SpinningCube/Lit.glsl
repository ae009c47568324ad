#version 150
// Lambert lighting, one program for every pass chosen by the light's
// keywords: the base pass the main directional light plus the ambient
// colour, the additive pass each further light by its attenuation (a
// spot's cone from its cookie) and shadow, and the shadow caster (depth
// for a spot, the distance to the light for a point light's cube).
#if defined(POINT) || defined(SPOT) || defined(DIRECTIONAL)
#define ADDITIVE 1
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
#define CASTER 1
#endif
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_NORMAL;
#if defined(ADDITIVE) || defined(CASTER)
out vec3 xlv_WORLD;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
#if defined(ADDITIVE) || defined(CASTER)
    xlv_WORLD = (_Object2World * in_POSITION0).xyz;
#endif
}
#endif
#ifdef FRAGMENT
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _Color;
in vec3 xlv_NORMAL;
out vec4 fragColor;
#if defined(ADDITIVE) || defined(CASTER)
uniform vec4 _LightPositionRange;
in vec3 xlv_WORLD;
#endif
#if defined(ADDITIVE)
uniform mat4 _LightMatrix0;
#if defined(SPOT)
uniform sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_DEPTH)
uniform mat4 norvo_World2Shadow;
uniform sampler2DShadow _ShadowMapTexture;
float Shadow()
{
    vec4 c = norvo_World2Shadow * vec4(xlv_WORLD, 1.0);
    return texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.002));
}
#elif defined(SHADOWS_CUBE)
uniform samplerCube _ShadowMapTexture;
float Shadow()
{
    vec3 away = xlv_WORLD - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, away).r;
    return stored + 0.03 < length(away) * _LightPositionRange.w ? 0.0 : 1.0;
}
#else
float Shadow() { return 1.0; }
#endif
void main()
{
    vec3 n = normalize(xlv_NORMAL);
#if defined(DIRECTIONAL)
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);
    float atten = 1.0;
#else
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
    vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);
    float atten = max(0.0, 1.0 - dot(coord.xyz, coord.xyz));
#endif
#if defined(SPOT)
    atten *= coord.w > 0.0 ? texture(_LightTexture0, coord.xy / coord.w + 0.5).a : 0.0;
#endif
    fragColor = vec4(_Color.rgb * _LightColor0.rgb * max(dot(n, toLight), 0.0) * atten * Shadow(), 0.0);
}
#elif defined(CASTER)
void main()
{
#if defined(SHADOWS_CUBE)
    fragColor = vec4(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w);
#else
    fragColor = vec4(0.0);
#endif
}
#else
void main()
{
    // The device passes the ambient at half strength, as fixed-function
    // lighting wants it; doubled, it is the scene's own ambient colour.
    vec3 ambient = glstate_lightmodel_ambient.rgb * 2.0;
    float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    fragColor = vec4(_Color.rgb * (ambient + _LightColor0.rgb * lambert), 1.0);
}
#endif
#endif
