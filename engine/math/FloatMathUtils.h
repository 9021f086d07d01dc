#pragma once

namespace powder {

/// The float functions of the C library that IEEE arithmetic does not round exactly (`sinf`, `cosf`, `sincosf`,
/// `tanf`, `asinf`, `acosf`, `atanf`, `atan2f`, `expf`, `powf`, `hypotf`), written from additions,
/// multiplications, divisions and square roots of doubles alone, so that they give the same bits on every IEEE
/// platform and compiler. The C libraries' own differ: glibc's and the browser build's musl disagree by an ulp
/// here and there, and a physics step that starts one ulp apart ends elsewhere.
///
/// The program's own object file defines the C names too, so that everything linked into a program that links
/// the math module (Bullet, the game, the engine) calls these instead of the C library's: the same replay gives
/// the same state hashes natively and in the browser. Each is within an ulp of the exact result, and mostly
/// correctly rounded.
struct FloatMathUtils {
    static float Sin(float x);
    static float Cos(float x);
    static void SinCos(float x, float& sine, float& cosine);
    static float Tan(float x);
    static float Asin(float x);
    static float Acos(float x);
    static float Atan(float x);
    static float Atan2(float y, float x);
    static float Exp(float x);
    static float Pow(float x, float y);
    static float Hypot(float x, float y);
};

} // namespace powder
