#pragma once

#include "mechanisms/JumpPoint.h"
#include "mechanisms/Rope.h"

namespace powder {

/// A bare junction: every time fire arrives through one rope, it lights every rope attached to it.
class Connector : public JumpPoint {
public:
    /// Raised whenever fire arrives.
    Event<> Triggered;
    Ref<Rope> ropePrefab;
    /// The partner a rope is made to; may be empty.
    Ref<JumpPoint> connect;

    void Fields(FieldVisitor& v) override {
        v("ropePrefab", ropePrefab);
        v("connect", connect);
    }

    Vector3 ConnectPoint() const override { return GetTransform().Position(); }
    /// No guard: relighting an end only sets a flag.
    void Detonate() override { Triggered.Raise(); }
    Connection Subscribe(Action action) override { return Triggered.Add(std::move(action)); }
    void Unsubscribe(const Action& action) override { Triggered.Remove(action); }

    void Start() override;
    /// Its rope template, when a partner is set.
    std::vector<CopiedTemplate> CopiedTemplates() const override;
    const JumpPoint* RopeTo() const override { return connect && ropePrefab ? connect.Get() : nullptr; }
    /// A rope template wherever a partner is set.
    void CheckData(ProblemSink& problems) override;
    /// The rope to its partner.
    void DrawDebug(DebugShapes& shapes) const override;
};

} // namespace powder
