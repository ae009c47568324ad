#version 150
// The sky's colour overhead fading to the horizon's towards the horizon,
// by the direction of each point of the sky's sphere.
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
out vec3 xlv_DIRECTION;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    xlv_DIRECTION = in_POSITION0.xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _HorizonColor;
in vec3 xlv_DIRECTION;
out vec4 fragColor;
void main()
{
    float up = clamp(normalize(xlv_DIRECTION).y * 3.0, 0.0, 1.0);
    fragColor = vec4(mix(_HorizonColor.rgb, _Color.rgb, up), 1.0);
}
#endif
