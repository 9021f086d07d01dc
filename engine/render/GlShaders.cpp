#include "engine/render/GlShaders.h"

namespace powder {

namespace {

const char* const meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvScaleOffset;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = mat3(model) * aNormal;
    vUv = aUv * iUvScaleOffset.xy + iUvScaleOffset.zw;
    vColor = iColor * aColor;
    vDepth = (uView * world).z;
}
)";

const char* const meshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    vec3 rgb = albedo.rgb;
    if (uLit == 1) {
        float facing = 0.0;
        if (dot(vNormal, vNormal) > 0.0) {
            facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        }
        rgb *= uAmbient + uLightColor * facing;
    }
    if (uFog.z > 0.5) {
        float clearness = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, clearness);
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

const char* const particleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vUv = aCorner + vec2(0.5);
    vColor = iColor;
    vDepth = (uView * vec4(world, 1.0)).z;
}
)";

const char* const particleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uFog.z > 0.5) {
        float clearness = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, clearness);
    }
    fragColor = c;
}
)";

const char* const lineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* const lineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uTargetSize;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
}
)";

const char* const uiFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor; }
)";

} // namespace

const GlShaders GlShaders::mesh{meshVertex, meshFragment};
const GlShaders GlShaders::particle{particleVertex, particleFragment};
const GlShaders GlShaders::line{lineVertex, lineFragment};
const GlShaders GlShaders::ui{uiVertex, uiFragment};

} // namespace powder
