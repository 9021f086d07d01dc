#pragma once

#include "engine/core/Random.h"

#include <iterator>
#include <stdexcept>

namespace powder {

/// Operations on dictionaries.
class DictUtils {
public:
    /// The key-value pair at a random position in [0, count) of the dictionary's own order, drawn from the
    /// engine's generator. An empty dictionary has none: std::out_of_range.
    template <class Map>
    static typename Map::value_type Random(const Map& dict) {
        if (dict.empty()) {
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the "
                                    "collection. (Parameter 'index')");
        }
        const int position = powder::Random::Range(0, static_cast<int>(dict.size()));
        return *std::next(dict.begin(), position);
    }
};

} // namespace powder
