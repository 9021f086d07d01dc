#include "engine/render/GlShaders.h"

#include "engine/render/GrainShading.h"
#include "engine/render/GrainStore.h"

#include <string>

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
// Shadows: the instance's colour alone, whatever colours the mesh carries.
uniform int uFlat;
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
    vColor = uFlat == 1 ? iColor : iColor * aColor;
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

const char* const grainVertexBody = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColorSeed;
layout(location = 3) in float iHeat;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec3 vColor;
out float vSeed;
out float vHeat;
out float vDepth;
void main() {
    // A little larger than the grain's body, so that a laid trail reads as one line of powder.
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w * drawnScale;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vCorner = aCorner * 2.0;
    vColor = iColorSeed.rgb;
    vSeed = iColorSeed.a;
    vHeat = iHeat;
    vDepth = (uView * vec4(world, 1.0)).z;
}
)";

const char* const rampFunction = R"(
vec3 Ramp(float heat) {
    float t = clamp(heat, 0.0, 1.0) * 3.0;
    if (t < 1.0) {
        return mix(ramp0, ramp1, t);
    }
    if (t < 2.0) {
        return mix(ramp1, ramp2, t - 1.0);
    }
    return mix(ramp2, ramp3, t - 2.0);
}
)";

const char* const grainFragmentBody = R"(
in vec2 vCorner;
in vec3 vColor;
in float vSeed;
in float vHeat;
in float vDepth;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uToCamera;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 > 1.0) {
        discard;
    }
    // Soft edges where the target is multisampled.
    float edge = clamp((1.0 - sqrt(r2)) * 6.0, 0.0, 1.0);
    // A ball: its normal from where on the disc the pixel is.
    vec3 n = normalize(uRight * vCorner.x + uUp * vCorner.y + uToCamera * sqrt(1.0 - r2));
    float facing = max(dot(n, -uLightDirection), 0.0);
    float shade = 1.0 - shadeSpread * 0.5 + shadeSpread * vSeed;
    vec3 rgb = vColor * shade * (uAmbient + uLightColor * facing);
    // A darker edge keeps neighbouring grains apart.
    rgb *= mix(1.0, 0.6, smoothstep(0.55, 1.0, r2));
    if (vHeat > 0.0) {
        rgb = mix(rgb, Ramp(vHeat), rampWeight);
    }
    if (uFog.z > 0.5) {
        float clearness = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, clearness);
    }
    fragColor = vec4(rgb, edge);
}
)";

// Glows, marks, sparks and smoke: quads whose shape and motion each kind works out from its own data.
const char* const effectVertexBody = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iExtra;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform int uKind;
uniform float uTime;
out vec2 vCorner;
out vec4 vColor;
out float vSeed;
float Hash(float n) {
    return fract(sin(n * 12.9898 + 78.233) * 43758.5453);
}
void main() {
    vec3 centre = iPositionSize.xyz;
    float size = iPositionSize.w;
    vec3 right = uRight;
    vec3 up = uUp;
    vColor = vec4(1.0);
    vSeed = iExtra.y / 255.0;
    if (uKind == 0) {
        // Glow: around a burning grain, strongest half way through its burn.
        float heat = iExtra.x;
        size *= glowReach;
        vColor = vec4(Ramp(heat * 0.7) * glowStrength * sin(3.14159 * clamp(heat, 0.0, 1.0)), 1.0);
    } else if (uKind == 1) {
        // Mark: flat on the ground.
        right = vec3(1.0, 0.0, 0.0);
        up = vec3(0.0, 0.0, 1.0);
        centre.y += 0.004;
    } else {
        float age = uTime - iExtra.x;
        float seed = iExtra.y;
        float angle = Hash(seed) * 6.28318;
        vec2 way = vec2(cos(angle), sin(angle));
        if (uKind == 2) {
            // Spark: thrown out and up, falling back, cooling from white-yellow to red.
            float life = clamp(age / sparkLife, 0.0, 1.0);
            float speed = 0.7 + 1.1 * Hash(seed + 1.0);
            centre += vec3(way.x, 0.0, way.y) * speed * age + vec3(0.0, 1.2 * age - 2.0 * age * age, 0.0);
            size = 0.045 * (1.0 - 0.6 * life);
            vColor = vec4(Ramp(life * 0.9) * (1.0 - life) * 1.6, 1.0);
            if (age < 0.0 || age > sparkLife) {
                size = 0.0;
            }
        } else {
            // Smoke: rises, spreads and thins, drifting with a little wind.
            float life = clamp(age / smokeLife, 0.0, 1.0);
            centre += vec3(0.25 + 0.2 * way.x, 0.0, 0.15 + 0.2 * way.y) * age + vec3(0.0, 0.5 * age, 0.0);
            size = (0.12 + 0.5 * life) * (0.8 + 0.4 * Hash(seed + 2.0));
            float grey = 0.32 + 0.12 * Hash(seed + 3.0);
            vColor = vec4(vec3(grey), 0.4 * smoothstep(0.0, 0.12, age) * (1.0 - life));
            if (age < 0.0 || age > smokeLife) {
                size = 0.0;
            }
        }
    }
    vec3 world = centre + (right * aCorner.x + up * aCorner.y) * size;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vCorner = aCorner * 2.0;
}
)";

const char* const effectFragmentBody = R"(
in vec2 vCorner;
in vec4 vColor;
in float vSeed;
uniform int uKind;
out vec4 fragColor;
float Hash2(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
void main() {
    float r = length(vCorner);
    if (r > 1.0) {
        discard;
    }
    if (uKind == 0) {
        float fall = (1.0 - r) * (1.0 - r);
        fragColor = vec4(vColor.rgb * fall, 1.0);
    } else if (uKind == 1) {
        // Scorch, with flecks of ash: drawn keeping the darker of it and the ground.
        float cover = smoothstep(1.0, 0.3, r);
        float fleck = Hash2(floor(vCorner * 7.0) + vec2(vSeed * 17.0, vSeed * 31.0));
        vec3 scorch = mix(vec3(0.5, 0.39, 0.29), vec3(0.64, 0.62, 0.58), step(0.93, fleck) * step(r, 0.6));
        fragColor = vec4(mix(vec3(1.0), scorch, cover), 1.0);
    } else if (uKind == 2) {
        float fall = 1.0 - r * r;
        fragColor = vec4(vColor.rgb * fall, 1.0);
    } else {
        float fall = smoothstep(1.0, 0.2, r);
        fragColor = vec4(vColor.rgb, vColor.a * fall);
    }
}
)";

std::string GrainConstants() {
    return GrainShading::Glsl() + "const float sparkLife = " + std::to_string(GrainStore::sparkLife) +
           ";\nconst float smokeLife = " + std::to_string(GrainStore::smokeLife) + ";\n" + rampFunction;
}

const std::string grainVertex = GrainConstants() + grainVertexBody;
const std::string grainFragment = GrainConstants() + grainFragmentBody;
const std::string effectVertex = GrainConstants() + effectVertexBody;
const std::string effectFragment = effectFragmentBody;

} // namespace

const GlShaders GlShaders::mesh{meshVertex, meshFragment};
const GlShaders GlShaders::particle{particleVertex, particleFragment};
const GlShaders GlShaders::line{lineVertex, lineFragment};
const GlShaders GlShaders::ui{uiVertex, uiFragment};
const GlShaders GlShaders::grain{grainVertex.c_str(), grainFragment.c_str()};
const GlShaders GlShaders::effect{effectVertex.c_str(), effectFragment.c_str()};

} // namespace powder
