#include "engine/scene/Transform.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace powder {

namespace {

Vector3 DivideSafe(const Vector3& v, const Vector3& s) {
    return Vector3(s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0);
}

} // namespace

Transform* Transform::GetChild(int index) const {
    Transform* child = firstChild;
    for (int i = 0; child != nullptr && i < index; ++i) {
        child = child->nextSibling;
    }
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
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        return;
    }
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    if (parent != nullptr) {
        ++parent->childMoves;
    }
    Unlink();
    LinkUnder(newParent);
    if (worldPositionStays) {
        if (newParent != nullptr) {
            localScale = DivideSafe(scale, newParent->LossyScale());
            localRotation = newParent->Rotation().Inverse() * rotation;
            localPosition = newParent->InverseTransformPoint(position);
        } else {
            localScale = scale;
            localRotation = rotation;
            localPosition = position;
        }
    }
    MarkChanged();
    GetSceneObject().RefreshActive(newParent == nullptr || newParent->GetSceneObject().ActiveInHierarchy());
}

void Transform::MarkChanged(bool moved) {
    ++internal::placementStamp;
    hasChanged = true;
    worldDirty = true;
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
        worldPosition = localPosition;
        worldRotation = localRotation;
        worldScale = localScale;
    } else {
        parent->UpdateWorld();
        worldRotation = parent->worldRotation * localRotation;
        worldScale = Vector3::Scale(parent->worldScale, localScale);
        worldPosition =
            parent->worldPosition + parent->worldRotation * Vector3::Scale(parent->worldScale, localPosition);
    }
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
    return worldPosition;
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale;
}

void Transform::SetPosition(const Vector3& value) {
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
    MarkChanged();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    UpdateWorld();
    return worldPosition + worldRotation * Vector3::Scale(worldScale, local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    UpdateWorld();
    return DivideSafe(worldRotation.Inverse() * (world - worldPosition), worldScale);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    const Vector3 position = point + turn * (Position() - point);
    SetPositionAndRotation(position, turn * Rotation());
}

} // namespace powder
