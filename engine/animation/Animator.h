#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// What an animator layer is playing.
struct AnimatorStateInfo {
    /// `Animator::StringToHash` of the state's name; 0 when there is no state.
    int shortNameHash = 0;
    /// Seconds the state takes to play once at its current speed.
    float length = 0;
    /// How far it has played, in lengths: 1 is once through; a looping state goes on past 1.
    float normalizedTime = 0;
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view name) const;
};

/// Plays the state machine of an `AnimatorController` on its object: bool and trigger parameters switch states,
/// and the current state's clip writes the local position, rotation and scale it keys, once per frame in Update.
/// The animator starts in the controller's default state the first time it is used after its controller is set.
class Animator final : public Behaviour {
public:
    Ref<AnimatorController> controller;
    /// Multiplies the speed of every state.
    float speed = 1;

    void Fields(FieldVisitor& v) override {
        v("controller", controller);
        v("speed", speed);
    }

    /// The integer identifier of a parameter or state name; the same name always gives the same number.
    static int StringToHash(std::string_view name);

    /// A parameter that the controller does not have is reported as a warning and changes nothing.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name);
    bool GetBool(int id);
    /// Sets a trigger until a transition that tests it fires, or until it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    /// The state of the layer; this animator has one layer, 0, and any other reads as no state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
    int LayerCount() const { return 1; }
    const AnimatorController* runtimeAnimatorController() const { return controller.Get(); }

    /// Advances the current state by the frame's delta, takes the first transition that may fire, then writes the
    /// pose of the state it is in.
    void Update() override;
    /// The state it plays, how far, and its parameters: its clip writes the next poses from them.
    void VisitState(StateVisitor& state) const override;

private:
    struct Parameter {
        int hash;
        std::string name;
        bool trigger;
        bool value;
    };
    /// One transform property group (position, rotation, scale) that the current clip keys.
    struct Binding {
        Ref<Transform> target;
        int group;
        /// Index in the clip's curves of the curve keying each component; -1 where the clip leaves it alone.
        int curves[3];
        /// Rotation only: the Euler angles the components the clip does not key keep.
        Vector3 rest;
    };

    /// Builds the run-time state for the controller set now, when it is not built for it yet.
    bool Prepare();
    void EnterState(int index);
    Parameter* FindParameter(int hash, std::string_view name);
    bool MayFire(const AnimatorStateTransition& transition, float normalizedTime);
    void ApplyPose();

    RefBase preparedFor;
    int currentState = -1;
    int currentClip = -1;
    /// Seconds of clip time the current state has played.
    float stateTime = 0;
    std::vector<Parameter> parameters;
    std::vector<Binding> bindings;
};

} // namespace powder
