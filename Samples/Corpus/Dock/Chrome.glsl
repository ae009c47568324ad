#version 150
// The ship's polished hull: what the reflection probe around it holds, seen
// along the view reflected off the hull, over a dim coat of its own colour.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 xlv_WORLD;
out vec3 xlv_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_WORLD = (_Object2World * in_POSITION0).xyz;
    xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec3 _WorldSpaceCameraPos;
uniform samplerCube norvo_SpecCube0;
in vec3 xlv_WORLD;
in vec3 xlv_NORMAL;
out vec4 fragColor;
void main()
{
    vec3 view = normalize(xlv_WORLD - _WorldSpaceCameraPos);
    vec3 mirrored = reflect(view, normalize(xlv_NORMAL));
    vec3 seen = texture(norvo_SpecCube0, mirrored).rgb;
    fragColor = vec4(_Color.rgb * 0.15 + seen * 0.85, 1.0);
}
#endif
