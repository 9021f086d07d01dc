#pragma once

#include <cstdint>
#include <unordered_map>

namespace powder {

class Camera;
class Scene;

/// Keeps each camera's authored view in sight on a target of any shape: the view authored for the camera's own
/// pixel size (a portrait phone screen by default) is widened or heightened, never cropped, to fit the target.
/// A camera's authored view is taken the first time it is seen.
class CameraFit {
public:
    /// The orthographic half-height, or the vertical field of view in degrees, that shows at least the
    /// authored view at aspect `aspect` (width over height).
    static float OrthographicSize(float authoredSize, float authoredAspect, float aspect);
    static float FieldOfView(float authoredFieldOfView, float authoredAspect, float aspect);

    /// Fits every camera of `scene` to a target of `width` by `height` pixels.
    void Apply(Scene& scene, int width, int height);

private:
    struct Authored {
        float orthographicSize;
        float fieldOfView;
        float aspect;
    };
    std::unordered_map<std::uint64_t, Authored> authored;
};

} // namespace powder
