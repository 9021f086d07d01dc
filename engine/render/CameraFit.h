#pragma once

#include "engine/math/Rect.h"

#include <cstdint>
#include <unordered_map>

namespace powder {

class Camera;
class Scene;

/// Keeps each camera's view right for a target of any shape. While the scene's render settings name a play area
/// (`RenderSettings::playArea`), every camera is fitted to show exactly all of it, filling the target's width
/// or height, whichever it meets first (a portrait phone screen: the width), the rest left to the frame and the
/// interface. Otherwise the view authored for the camera's own pixel size (a portrait phone screen by default)
/// is widened or heightened, never cropped, to fit the target; a camera's authored view is taken the first
/// time it is seen.
class CameraFit {
public:
    /// The orthographic half-height, or the vertical field of view in degrees, that shows at least the
    /// authored view at aspect `aspect` (width over height).
    static float OrthographicSize(float authoredSize, float authoredAspect, float aspect);
    static float FieldOfView(float authoredFieldOfView, float authoredAspect, float aspect);

    /// Fits every camera of `scene` to a target of `width` by `height` pixels.
    void Apply(Scene& scene, int width, int height);

    /// Sets the orthographic size and the field of view that show all of `area` (world X and Z, on the ground)
    /// from where the camera stands, at aspect `aspect`.
    static void FrameArea(Camera& camera, Rect area, float aspect);

private:
    struct Authored {
        float orthographicSize;
        float fieldOfView;
        float aspect;
    };
    std::unordered_map<std::uint64_t, Authored> authored;
};

} // namespace powder
