#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/StateVisitor.h"

#include <cstdint>

namespace powder {

namespace {

enum Group { PositionGroup = 0, RotationGroup = 1, ScaleGroup = 2 };

// Takes one path segment per pass: "Arm/Hand" finds Arm under the root, then Hand under Arm. An
// empty path gives the root itself, and a segment that is not found ends the walk with null.
Transform* FindByPath(Transform& root, std::string_view path) {
    Transform* at = &root;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

} // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // Hash 0 marks an info without a state, so it matches no name.
    return shortNameHash != 0 && shortNameHash == Animator::StringToHash(name);
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, so identifiers may be kept in data.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Where char is signed, a byte above 127 would sign-extend without the cast and give
        // another hash.
        hash ^= static_cast<unsigned char>(c);
        // Unsigned multiplication wraps on overflow, which the hash depends on.
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

bool Animator::Prepare() {
    const AnimatorController* c = controller.Get();
    if (c == nullptr) {
        // Forgetting the controller here means that the same one, set again later, is prepared
        // from scratch.
        preparedFor = RefBase();
        currentState = -1;
        currentClip = -1;
        parameters.clear();
        bindings.clear();
        return false;
    }
    // Same controller as last time: the state, its time and the parameter values carry on
    // untouched.
    if (preparedFor == RefBase(c)) {
        return true;
    }
    preparedFor = RefBase(c);
    parameters.clear();
    for (const AnimatorControllerParameter& p : c->parameters) {
        // A trigger starts unset, even when its defaultBool is true.
        parameters.push_back(Parameter{StringToHash(p.name), p.name, p.trigger, !p.trigger && p.defaultBool});
    }
    currentState = -1;
    currentClip = -1;
    bindings.clear();
    // The named default state, or state 0 when no name is given. A name that matches no state
    // gives -1: the animator then warns and plays nothing instead of falling back on state 0.
    const int start = c->defaultState.empty() ? (c->states.empty() ? -1 : 0) : c->FindState(c->defaultState);
    if (start < 0 && !c->states.empty()) {
        Log::Warning("Animator '" + GetSceneObject().Name() + "': no default state named '" + c->defaultState + "'");
    }
    if (start >= 0) {
        EnterState(start);
    }
    return true;
}

// The index must be valid and the controller set. Paths are resolved here once per entry and not
// each frame, so an object added under a path later is picked up only when a state that keys it is
// next entered.
void Animator::EnterState(int index) {
    const AnimatorController& c = *controller;
    currentState = index;
    stateTime = 0;
    currentClip = c.FindClip(c.states[static_cast<std::size_t>(index)].clip);
    bindings.clear();
    if (currentClip < 0) {
        return;
    }
    const AnimationClip& clip = c.clips[static_cast<std::size_t>(currentClip)];
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationClipCurve& curve = clip.curves[i];
        const auto property = AnimationClipCurve::ParseProperty(curve.property);
        if (!property) {
            Log::Error("Animator '" + GetSceneObject().Name() + "': clip '" + clip.name +
                       "' keys an unknown property '" + curve.property + "'");
            continue;
        }
        Transform* target = FindByPath(GetTransform(), curve.path);
        // A path that leads to no object is skipped without a message, unlike an unknown property.
        if (target == nullptr) {
            continue;
        }
        // Relies on the order of the Property enum, three components to a group: LocalEulerY is 4,
        // so its group is 4 / 3 = 1, rotation, and its component 4 % 3 = 1, y.
        const int group = static_cast<int>(*property) / 3;
        const int component = static_cast<int>(*property) % 3;
        Binding* binding = nullptr;
        // Curves for the same target and group share one binding, so ApplyPose can write their
        // components together.
        for (Binding& b : bindings) {
            if (b.target.Get() == target && b.group == group) {
                binding = &b;
                break;
            }
        }
        if (binding == nullptr) {
            binding = &bindings.emplace_back(Binding{target, group, {-1, -1, -1}, target->LocalEulerAngles()});
        }
        // When two curves key the same component, the later one wins.
        binding->curves[component] = static_cast<int>(i);
    }
}

// The pointer leads into `parameters`, so it is good only until Prepare rebuilds that list for
// another controller.
Animator::Parameter* Animator::FindParameter(int hash, std::string_view name) {
    if (!Prepare()) {
        Log::Warning("Animator '" + GetSceneObject().Name() + "' has no controller");
        return nullptr;
    }
    for (Parameter& p : parameters) {
        if (p.hash == hash) {
            return &p;
        }
    }
    Log::Warning("Animator '" + GetSceneObject().Name() + "': no parameter " +
                 (name.empty() ? "with id " + std::to_string(hash) : "'" + std::string(name) + "'"));
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    // A trigger is left alone without a warning, as is a bool in SetTrigger and ResetTrigger.
    if (Parameter* p = FindParameter(StringToHash(name), name); p != nullptr && !p->trigger) {
        p->value = value;
    }
}

void Animator::SetBool(int id, bool value) {
    if (Parameter* p = FindParameter(id, {}); p != nullptr && !p->trigger) {
        p->value = value;
    }
}

bool Animator::GetBool(std::string_view name) {
    const Parameter* p = FindParameter(StringToHash(name), name);
    // Triggers can be read here too: one that is set and not yet consumed gives true.
    return p != nullptr && p->value;
}

bool Animator::GetBool(int id) {
    const Parameter* p = FindParameter(id, {});
    return p != nullptr && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(StringToHash(name), name); p != nullptr && p->trigger) {
        p->value = true;
    }
}

void Animator::SetTrigger(int id) {
    if (Parameter* p = FindParameter(id, {}); p != nullptr && p->trigger) {
        p->value = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(StringToHash(name), name); p != nullptr && p->trigger) {
        p->value = false;
    }
}

void Animator::ResetTrigger(int id) {
    if (Parameter* p = FindParameter(id, {}); p != nullptr && p->trigger) {
        p->value = false;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) {
    AnimatorStateInfo info;
    if (layerIndex != 0 || !Prepare() || currentState < 0) {
        return info;
    }
    const AnimatorController& c = *controller;
    const AnimatorState& state = c.states[static_cast<std::size_t>(currentState)];
    const float clipLength = currentClip >= 0 ? c.clips[static_cast<std::size_t>(currentClip)].Length() : 0.0f;
    info.shortNameHash = StringToHash(state.name);
    info.speed = state.speed * speed;
    info.loop = currentClip >= 0 && c.clips[static_cast<std::size_t>(currentClip)].loop;
    // A clip of 2 seconds at speed -0.5 takes 4 seconds. At speed 0 it never ends, so the length
    // is infinite and the division is avoided.
    info.length = info.speed != 0 ? clipLength / Mathf::Abs(info.speed) : Mathf::Infinity;
    info.normalizedTime = clipLength > 0 ? stateTime / clipLength : 1.0f;
    return info;
}

bool Animator::MayFire(const AnimatorStateTransition& transition, float normalizedTime) {
    // The time is not wrapped, so a looping state played forwards that has passed exitTime also
    // meets this test in later loops.
    if (transition.hasExitTime && normalizedTime < transition.exitTime) {
        return false;
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        const int hash = StringToHash(condition.parameter);
        const Parameter* found = nullptr;
        for (const Parameter& p : parameters) {
            if (p.hash == hash) {
                found = &p;
                break;
            }
        }
        // A parameter that the controller lacks blocks the transition. With no conditions at all,
        // only the exit time can hold it back.
        if (found == nullptr || (found->trigger ? !found->value : found->value != condition.value)) {
            return false;
        }
    }
    return true;
}

void Animator::VisitState(StateVisitor& state) const {
    state.Count(static_cast<std::uint64_t>(currentState + 1));
    state.Number(stateTime);
    for (const Parameter& p : parameters) {
        state.Flag(p.value);
    }
}

void Animator::Update() {
    if (!Prepare() || currentState < 0) {
        return;
    }
    const AnimatorController& c = *controller;
    // Counted in clip seconds: a frame of 0.02 seconds at state speed 2 and animator speed 0.5
    // adds 0.02.
    stateTime += Host()->DeltaTime() * c.states[static_cast<std::size_t>(currentState)].speed * speed;
    const float clipLength = currentClip >= 0 ? c.clips[static_cast<std::size_t>(currentClip)].Length() : 0.0f;
    // A state without a clip, or with one of no length, counts as played once through, so an exit
    // time of 1 or less is met at once.
    const float normalizedTime = clipLength > 0 ? stateTime / clipLength : 1.0f;
    const std::string& currentName = c.states[static_cast<std::size_t>(currentState)].name;
    for (const AnimatorStateTransition& transition : c.transitions) {
        const int to = c.FindState(transition.to);
        // A transition from any state never restarts the state it would come from.
        const bool applies = transition.from.empty() ? to != currentState : transition.from == currentName;
        if (to < 0 || !applies || !MayFire(transition, normalizedTime)) {
            continue;
        }
        // Triggers are consumed only after the transition is chosen. One that fails on another
        // condition leaves them set for a later frame.
        for (const AnimatorCondition& condition : transition.conditions) {
            const int hash = StringToHash(condition.parameter);
            for (Parameter& p : parameters) {
                if (p.hash == hash && p.trigger) {
                    p.value = false;
                }
            }
        }
        EnterState(to);
        // At most one switch per frame. The new state starts at time 0, and the call below writes
        // its first pose in this same frame.
        break;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    if (currentClip < 0) {
        return;
    }
    const AnimationClip& clip = controller->clips[static_cast<std::size_t>(currentClip)];
    const float time = clip.SampleTime(stateTime);
    for (const Binding& b : bindings) {
        Transform* target = b.target.Get();
        // The target may have gone since the state was entered.
        if (target == nullptr) {
            continue;
        }
        // Position and scale start from the transform's present values, so components without a
        // curve keep what other code wrote. Rotation starts from the angles saved on entry,
        // because Euler angles read back from a quaternion can come out as a different triple for
        // the same rotation, which would disturb the components that are not keyed.
        Vector3 value = b.group == PositionGroup ? target->LocalPosition()
                        : b.group == ScaleGroup  ? target->LocalScale()
                                                 : b.rest;
        const Vector3 before = value;
        for (int k = 0; k < 3; ++k) {
            if (b.curves[k] >= 0) {
                value[k] = clip.curves[static_cast<std::size_t>(b.curves[k])].curve.Evaluate(time);
            }
        }
        // A held pose leaves the transform alone, so watchers of its change flag see no motion.
        const bool same = value.x == before.x && value.y == before.y && value.z == before.z;
        if (b.group == PositionGroup) {
            if (!same) {
                target->SetLocalPosition(value);
            }
        } else if (b.group == ScaleGroup) {
            if (!same) {
                target->SetLocalScale(value);
            }
        } else {
            // The transform's rotation is a quaternion, so the test for a change is made on
            // quaternions and not on the angles in `same`.
            const Quaternion rotation = Quaternion::Euler(value);
            const Quaternion& current = target->LocalRotation();
            if (rotation.x != current.x || rotation.y != current.y || rotation.z != current.z ||
                rotation.w != current.w) {
                target->SetLocalRotation(rotation);
            }
        }
    }
}

} // namespace powder
