#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/scene/SettingsAsset.h"

#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// A parameter the state machine switches on: a bool, or a trigger (set until a transition consumes it).
struct AnimatorControllerParameter {
    std::string name;
    bool trigger = false;
    /// A bool's value when the animator starts.
    bool defaultBool = false;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("trigger", trigger);
        v("defaultBool", defaultBool);
    }
};

/// Holds when the bool `parameter` equals `value`, or when the trigger `parameter` is set (`value` unused).
struct AnimatorCondition {
    std::string parameter;
    bool value = true;

    void Fields(FieldVisitor& v) {
        v("parameter", parameter);
        v("value", value);
    }
};

/// A state plays one clip of the controller, named by `clip` (none: an empty state of length 0).
struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
    }
};

/// Switches from the state `from` (empty: from any other state) to `to` once every condition holds and, with
/// `hasExitTime`, the state has played `exitTime` of its length (1 = once through).
struct AnimatorStateTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;

    void Fields(FieldVisitor& v) {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
    }
};

/// An animator's state machine (one layer) and its clips, authored as a settings asset.
class AnimatorController final : public SettingsAsset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    /// Every clip of the controller, in order.
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    /// The state the animator starts in; empty: the first state.
    std::string defaultState;
    /// Tried in order; the first that may fire does.
    std::vector<AnimatorStateTransition> transitions;

    void Fields(FieldVisitor& v) override {
        v("parameters", parameters);
        v("clips", clips);
        v("states", states);
        v("defaultState", defaultState);
        v("transitions", transitions);
    }

    /// Index of the first clip or state with that name; -1 when there is none.
    int FindClip(std::string_view name) const;
    int FindState(std::string_view name) const;
};

} // namespace powder
