#pragma once

#include "engine/render/Mesh.h"

#include <memory>

namespace powder {

/// The models of the visual language, built once in code (`MeshKit`) and shared by every look that draws them.
/// Sizes are in world units unless a mesh is called a unit one (a 1 by 1 by 1 block, scaled to the object).
/// Colours are vertex colours, drawn under a white material unless a look tints them.
struct ArtMeshes {
    /// The goal rocket lying on its side, nose towards +Z: white body, red nose and fins, blue porthole, about
    /// 1 long and 0.3 across, standing on the ground.
    static std::shared_ptr<const Mesh> Rocket();
    /// A rocket jumper: smaller, orange, dark fins, nose towards +Z.
    static std::shared_ptr<const Mesh> Jumper();
    /// A flame cone trailing from the origin towards -Z, 1 long: white to be tinted.
    static std::shared_ptr<const Mesh> Flame();
    /// The detonator's steel base (0.44 across as radius, 0.12 high), its striped ring and its dome button.
    static std::shared_ptr<const Mesh> DetonatorBase();
    static std::shared_ptr<const Mesh> HazardRing();
    static std::shared_ptr<const Mesh> Button();
    /// A thin flat ring of radius 1 (from 0.86), for pulses, reaches and targets; white.
    static std::shared_ptr<const Mesh> ThinRing();
    /// A flat disc of radius 1 just above the ground; white.
    static std::shared_ptr<const Mesh> FlatDisc();
    /// The key: a bow ring, a shaft and two teeth, lying flat, 0.8 long along +X from its bow's centre.
    static std::shared_ptr<const Mesh> Key();
    /// A pressure plate in unit size: a dark base, a raised pad (white, tinted by the look), and its mark: a
    /// solid disc for a plate that fires when pressed, a ring for an inverted one.
    static std::shared_ptr<const Mesh> PlateBase();
    static std::shared_ptr<const Mesh> PlatePad();
    static std::shared_ptr<const Mesh> PlateDot();
    static std::shared_ptr<const Mesh> PlateRing();
    /// A unit block with a lighter top: walls, leaves, decks, belts (white, tinted and textured by the look).
    static std::shared_ptr<const Mesh> Block();
    /// A door leaf's mark: an arrow pointing +X along its top, in unit size.
    static std::shared_ptr<const Mesh> Arrow();
    /// A wooden post 1 high with a dark iron cap, and an orange-and-white float.
    static std::shared_ptr<const Mesh> Post();
    static std::shared_ptr<const Mesh> Buoy();
    /// A roller lying along Z, unit long, radius 0.5.
    static std::shared_ptr<const Mesh> Roller();
    /// A pitched roof over a unit footprint, ridge along Z, eaves overhanging a little.
    static std::shared_ptr<const Mesh> Roof();
    /// A round hub with a bolted cap, unit across and 1 high.
    static std::shared_ptr<const Mesh> Hub();
    /// A rope: a cylinder of radius 0.5 along Y from -1 to 1 (the rope's own mesh convention).
    static std::shared_ptr<const Mesh> RopeSpan();
};

} // namespace powder
