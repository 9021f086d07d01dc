#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace powder {

/// Destruction that is safe while the scene is being walked.
class ObjectExtention {
public:
    /// Asks the engine that runs the object's scene (the active one for an object outside scenes) to destroy it
    /// at the end of the current frame (the game is always in play here); until then it stays alive. Nothing for
    /// a null or already destroyed object.
    static void SafeDestroy(Object* obj);
    static void SafeDestroy(Object& obj) { SafeDestroy(&obj); }
    static void SafeDestroy(const RefBase& obj) { SafeDestroy(obj.GetObject()); }
};

} // namespace powder
