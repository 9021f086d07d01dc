#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace powder {

/// Placement of a SceneObject: local position, rotation and scale relative to the parent, with the world
/// placement derived and cached. Local-to-world is the product of each level's translation, rotation and scale
/// matrices from the root down, so a scale above a turn stretches along the axes it names. Children are kept in order;
/// the order is the hierarchy order.
class Transform final : public Component {
public:
    /// Children in order, walked through sibling links so that removing one costs nothing extra.
    class ChildRange {
    public:
        struct Iterator {
            Transform* current;
            Transform* operator*() const { return current; }
            Iterator& operator++() {
                current = current->nextSibling;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return current != other.current; }
        };
        explicit ChildRange(Transform* first) : first(first) {}
        Iterator begin() const { return {first}; }
        Iterator end() const { return {nullptr}; }

    private:
        Transform* first;
    };

    Transform* Parent() const { return parent; }
    ChildRange Children() const { return ChildRange(firstChild); }
    int ChildCount() const { return childCount; }
    /// The child at `index` (walks the siblings); null when out of range.
    Transform* GetChild(int index) const;
    Transform* NextSibling() const { return nextSibling; }
    Transform* PreviousSibling() const { return prevSibling; }
    /// Objects in this subtree, its own included.
    std::size_t SubtreeSize() const { return subtreeSize; }
    Transform& Root();
    /// Index among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;
    Transform* Find(std::string_view childName) const;

    /// Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    Vector3 LocalEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalPosition(const Vector3& value);
    void SetLocalRotation(const Quaternion& value);
    void SetLocalScale(const Vector3& value);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().eulerAngles(); }
    /// World scale read off the local-to-world matrix along this transform's own turned axes: exact where the
    /// placement has no shear, an approximation where a non-uniform scale sits above a turn.
    Vector3 LossyScale() const;
    const Matrix4x4& LocalToWorldMatrix() const;
    const Matrix4x4& WorldToLocalMatrix() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Rotation().Inverse() * world; }
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation * Quaternion::Euler(eulerDegrees)); }
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);

    /// Set whenever this transform or an ancestor moves; whoever watches (physics) clears it.
    bool hasChanged = true;
    /// Advances whenever a child's world position may have changed (it moved, was moved with this transform, or
    /// left): a holder of many children can keep copies of their positions and know when they may be stale.
    /// Turning or scaling a child alone does not count.
    std::uint64_t ChildMoves() const { return childMoves; }

    /// A watcher's list (physics, for the bodies it keeps out of its simulation) that hears of this transform's
    /// changes and of its object's layer: each change appends the transform once, until the watcher clears
    /// `watchQueued`. Whoever sets it takes the transform out of the list before it goes.
    std::vector<Transform*>* watch = nullptr;
    bool watchQueued = false;
    void NotifyWatch() {
        if (watch != nullptr && !watchQueued) {
            watchQueued = true;
            watch->push_back(this);
        }
        if (drawWatch != nullptr && !drawQueued) {
            drawQueued = true;
            drawWatch->push_back(this);
        }
    }
    /// The same for the renderer, which keeps copies of some placements (grains): a watch of its own, beside
    /// physics'.
    std::vector<Transform*>* drawWatch = nullptr;
    bool drawQueued = false;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    /// Flags this subtree as changed; `moved` when this transform's own world position may have changed.
    void MarkChanged(bool moved = true);
    void UpdateWorld() const;
    /// Unlinks from the parent's (or the scene's root) sibling list.
    void Unlink();
    /// Links as the last child of `newParent`, or as the last root when it is null.
    void LinkUnder(Transform* newParent);
    /// Adds `delta` to the subtree sizes of the ancestors.
    void CountInAncestors(std::ptrdiff_t delta);

    Transform* parent = nullptr;
    Transform* firstChild = nullptr;
    Transform* lastChild = nullptr;
    Transform* prevSibling = nullptr;
    Transform* nextSibling = nullptr;
    int childCount = 0;
    std::size_t subtreeSize = 1;
    std::uint64_t childMoves = 0;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    mutable bool worldDirty = true;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale;
    mutable Matrix4x4 localToWorld;
    mutable Matrix4x4 worldToLocal;
};

} // namespace powder
