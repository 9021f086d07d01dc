#pragma once

#include "engine/render/ProceduralTextures.h"

namespace powder {

/// The pictures the looks draw with, made by the program and registered with `ProceduralTextures` under their
/// names: "@sand" (the field's ground), "@frame" (the frame around it), "@water" (ripples, tiling), "@belt"
/// (a conveyor's chevrons, tiling along u), "@wood" (planks), "@stone" (wall blocks), "@hazard" (yellow and
/// black stripes), "@rope" (twisted strands), "@key" (a key, for the interface) and "@keyslot" (where it goes).
/// Grey pictures are tinted by their material's colour; coloured ones are drawn under white.
struct ArtTextures {
    static void Register();

    static ProceduralTextures::Picture Sand();
    static ProceduralTextures::Picture Frame();
    static ProceduralTextures::Picture Water();
    static ProceduralTextures::Picture Belt();
    static ProceduralTextures::Picture Wood();
    static ProceduralTextures::Picture Stone();
    static ProceduralTextures::Picture Hazard();
    static ProceduralTextures::Picture Rope();
    static ProceduralTextures::Picture Key();
    static ProceduralTextures::Picture KeySlot();
};

} // namespace powder
