#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace powder {

/// A colour written as 0xRRGGBB.
constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

/// The colours of the game's visual language, one set per kind of object (docs/art.md shows them). Kinds are
/// told apart by hue first: warm reds and oranges for what fire does (the detonator, rockets, jumpers), gold for
/// keys, amber and cyan for the two kinds of plate, violet for doors, stone grey for walls, blue for water,
/// wood browns for ropes, posts and decks, all on a warm sand field inside a deep slate frame.
struct ArtPalette {
    // The field and its frame.
    static constexpr Color sand = Hex(0xE2C897);
    static constexpr Color curb = Hex(0x7A5A3E);
    static constexpr Color curbTop = Hex(0xA07A52);
    static constexpr Color frame = Hex(0x1D2835);

    // The detonator: a red button on a dark steel base ringed with hazard stripes.
    static constexpr Color button = Hex(0xE53935);
    static constexpr Color buttonPressed = Hex(0x9E1C1A);
    static constexpr Color buttonLit = Hex(0xFFB300);
    static constexpr Color steel = Hex(0x37404C);
    static constexpr Color steelLight = Hex(0x5B6878);
    static constexpr Color hazard = Hex(0xFFC400);

    // Rockets: white body, red nose and fins, blue porthole; jumpers are orange with dark fins.
    static constexpr Color rocketBody = Hex(0xF5F5F2);
    static constexpr Color rocketRed = Hex(0xE8412E);
    static constexpr Color porthole = Hex(0x3DA5F4);
    static constexpr Color nozzle = Hex(0x4A4F57);
    static constexpr Color jumperBody = Hex(0xFF8F1F);
    static constexpr Color jumperFin = Hex(0x5A2E12);
    static constexpr Color target = Hex(0xFF6D2E);

    // Doors, keys, plates, water.
    static constexpr Color doorLeaf = Hex(0x6C4BB4);
    static constexpr Color doorLeafTop = Hex(0x8D6FD6);
    static constexpr Color doorMark = Hex(0xFFD54F);
    static constexpr Color gold = Hex(0xFFC928);
    static constexpr Color goldDark = Hex(0xC8901A);
    static constexpr Color plate = Hex(0xF5A623);
    static constexpr Color plateInverted = Hex(0x26C6DA);
    static constexpr Color plateMark = Hex(0x4A2C0A);
    static constexpr Color plateMarkInverted = Hex(0xFFFFFF);
    static constexpr Color water = Hex(0x2B8FE0, 0.78f);
    static constexpr Color waterBed = Hex(0x1B5E9A);
    static constexpr Color foam = Hex(0xD8F0FF);

    // Walls, wood, rope.
    static constexpr Color stone = Hex(0x98A1AC);
    static constexpr Color stoneTop = Hex(0xB9C1CA);
    static constexpr Color wood = Hex(0x9A6A3E);
    static constexpr Color woodTop = Hex(0xB98A58);
    static constexpr Color rope = Hex(0xD7B377);
    static constexpr Color ropeBurnt = Hex(0x2E2724);
    static constexpr Color ember = Hex(0xFF6A1A);
    static constexpr Color buoy = Hex(0xFF7A29);

    // Moving things.
    static constexpr Color belt = Hex(0x3B4148);
    static constexpr Color beltMark = Hex(0xF2C94C);
    static constexpr Color roof = Hex(0xC2482F);
    static constexpr Color roofTop = Hex(0xE0654A);
    static constexpr Color hub = Hex(0x6E7B8A);

    // Powder stores: sacking under the powder.
    static constexpr Color sack = Hex(0x8C6A45);
    static constexpr Color sackSeam = Hex(0x5E4428);
};

} // namespace powder
