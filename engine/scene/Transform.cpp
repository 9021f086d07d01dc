#include "engine/scene/Transform.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace powder {

namespace {

/// The scale a matrix applies along the axes of `rotation`: the diagonal of rotation^-1 * m.
Vector3 ScaleAlong(const Matrix4x4& m, const Quaternion& rotation) {
    // Each column is where one local axis lands; turned back, it lies on its own axis if there is
    // no shear. A scale of (2, -3, 4) gives (2,0,0), (0,-3,0) and (0,0,4), so the diagonal keeps
    // the sign that column lengths would lose.
    const Quaternion back = rotation.Inverse();
    return Vector3((back * m.GetColumn3(0)).x, (back * m.GetColumn3(1)).y, (back * m.GetColumn3(2)).z);
}

} // namespace

Transform* Transform::GetChild(int index) const {
    Transform* child = firstChild;
    for (int i = 0; child != nullptr && i < index; ++i) {
        child = child->nextSibling;
    }
    // A negative index skips the loop and would otherwise return the first child; one past the end
    // has already run to null.
    return index >= 0 ? child : nullptr;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent != nullptr) {
        t = t->parent;
    }
    return *t;
}

int Transform::GetSiblingIndex() const {
    int index = 0;
    for (const Transform* t = prevSibling; t != nullptr; t = t->prevSibling) {
        ++index;
    }
    return index;
}

void Transform::SetSiblingIndex(int index) {
    Transform* p = parent;
    Unlink();
    Scene& scene = GetSceneObject().GetScene();
    Transform*& first = p != nullptr ? p->firstChild : scene.firstRoot;
    Transform*& last = p != nullptr ? p->lastChild : scene.lastRoot;
    Transform* after = nullptr;
    Transform* before = first;
    for (int i = 0; before != nullptr && i < index; ++i) {
        after = before;
        before = before->nextSibling;
    }
    parent = p;
    prevSibling = after;
    nextSibling = before;
    (after != nullptr ? after->nextSibling : first) = this;
    (before != nullptr ? before->prevSibling : last) = this;
    if (p != nullptr) {
        ++p->childCount;
    }
    CountInAncestors(static_cast<std::ptrdiff_t>(subtreeSize));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : Children()) {
        if (child->GetSceneObject().Name() == childName) {
            return child;
        }
    }
    return nullptr;
}

void Transform::Unlink() {
    CountInAncestors(-static_cast<std::ptrdiff_t>(subtreeSize));
    Scene& scene = GetSceneObject().GetScene();
    (prevSibling != nullptr ? prevSibling->nextSibling : (parent != nullptr ? parent->firstChild : scene.firstRoot)) =
        nextSibling;
    (nextSibling != nullptr ? nextSibling->prevSibling : (parent != nullptr ? parent->lastChild : scene.lastRoot)) =
        prevSibling;
    if (parent != nullptr) {
        --parent->childCount;
    }
    parent = nullptr;
    prevSibling = nullptr;
    nextSibling = nullptr;
}

void Transform::LinkUnder(Transform* newParent) {
    Scene& scene = GetSceneObject().GetScene();
    Transform*& first = newParent != nullptr ? newParent->firstChild : scene.firstRoot;
    Transform*& last = newParent != nullptr ? newParent->lastChild : scene.lastRoot;
    parent = newParent;
    prevSibling = last;
    nextSibling = nullptr;
    (last != nullptr ? last->nextSibling : first) = this;
    last = this;
    if (newParent != nullptr) {
        ++newParent->childCount;
    }
    CountInAncestors(static_cast<std::ptrdiff_t>(subtreeSize));
}

void Transform::CountInAncestors(std::ptrdiff_t delta) {
    for (Transform* t = parent; t != nullptr; t = t->parent) {
        t->subtreeSize = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(t->subtreeSize) + delta);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Taking a descendant as parent would close a loop, and walks up the parents such as Root
    // would not end.
    if (newParent == parent || newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        return;
    }
    // Copied before the relinking, because the cached matrix is rebuilt from the new parent
    // afterwards.
    const Matrix4x4 world = LocalToWorldMatrix();
    const Quaternion rotation = Rotation();
    if (parent != nullptr) {
        // The old parent is told here, as MarkChanged below can reach only the new one.
        ++parent->childMoves;
    }
    Unlink();
    LinkUnder(newParent);
    if (worldPositionStays) {
        // The new local placement is the new parent's world-to-local times the old world placement; its scale
        // is read along the new local turn, which is exact wherever the result has no shear.
        const Matrix4x4 local = newParent != nullptr ? newParent->WorldToLocalMatrix() * world : world;
        // A child at world (5,0,0) going under an unturned, unscaled parent at (2,0,0) gets local
        // position (3,0,0). The rotation is set first because the scale is read along it.
        localRotation = (newParent != nullptr ? newParent->Rotation().Inverse() * rotation : rotation).normalized();
        localPosition = local.GetPosition();
        localScale = ScaleAlong(local, localRotation);
    }
    MarkChanged();
    // Comes last, so that hooks run by the refresh see the finished links and placement.
    GetSceneObject().RefreshActive(newParent == nullptr || newParent->GetSceneObject().ActiveInHierarchy());
}

void Transform::MarkChanged(bool moved) {
    ++GetSceneObject().GetScene().placementStamp;
    hasChanged = true;
    worldDirty = true;
    NotifyWatch();
    if (moved && parent != nullptr) {
        ++parent->childMoves;
    }
    // Whatever changed here moves the children.
    for (Transform* child = firstChild; child != nullptr; child = child->nextSibling) {
        child->MarkChanged(true);
    }
}

void Transform::UpdateWorld() const {
    if (!worldDirty) {
        return;
    }
    if (parent == nullptr) {
        worldRotation = localRotation;
        localToWorld = Matrix4x4::TRS(localPosition, localRotation, localScale);
        worldToLocal = Matrix4x4::InverseTRS(localPosition, localRotation, localScale);
    } else {
        parent->UpdateWorld();
        worldRotation = parent->worldRotation * localRotation;
        localToWorld = parent->localToWorld * Matrix4x4::TRS(localPosition, localRotation, localScale);
        // The inverse of a product reverses its order: a world point goes into the parent's space
        // first, then into this one's.
        worldToLocal = Matrix4x4::InverseTRS(localPosition, localRotation, localScale) * parent->worldToLocal;
    }
    worldScale = ScaleAlong(localToWorld, worldRotation);
    worldDirty = false;
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition = value;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRotation = value.normalized();
    MarkChanged(false);
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale = value;
    MarkChanged(false);
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return localToWorld.GetPosition();
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld;
}

const Matrix4x4& Transform::WorldToLocalMatrix() const {
    UpdateWorld();
    return worldToLocal;
}

void Transform::SetPosition(const Vector3& value) {
    // Under an unturned parent at (2,0,0) with scale 2, world (6,0,0) is stored as local (2,0,0).
    localPosition = parent != nullptr ? parent->InverseTransformPoint(value) : value;
    MarkChanged();
}

void Transform::SetRotation(const Quaternion& value) {
    localRotation = (parent != nullptr ? parent->Rotation().Inverse() * value : value).normalized();
    MarkChanged(false);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
    localRotation = (parent != nullptr ? parent->Rotation().Inverse() * rotation : rotation).normalized();
    // One call after both values are set, so the subtree is walked and the watch notified once.
    MarkChanged();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(world);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // A quarter turn about z around (1,0,0) takes (3,0,0) to (1,2,0): the offset (2,0,0) becomes
    // (0,2,0). The turn stands left of the present rotation below, so it acts along world axes.
    const Vector3 position = point + turn * (Position() - point);
    SetPositionAndRotation(position, turn * Rotation());
}

} // namespace powder
