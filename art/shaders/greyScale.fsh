// Grey levels of the sprite's own picture, keeping its alpha, tint and fades: locked buttons and
// cards that cannot be chosen. Colours arrive multiplied by alpha, so their grey is too.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a) * v_fragmentColor;
}
