#pragma once

#include <string>

namespace powder {

class SettingsStore;

/// The persistent settings store as the game uses it.
class PlayerPrefsUtils {
public:
    /// The running engine's settings store.
    static SettingsStore& Store();

    /// Stores `value` under `key` as text: the shortest decimal that reads back to the same double ("inf",
    /// "-inf" and "nan" for the values without one).
    static void SetDouble(const std::string& key, double value);
    /// The double stored under `key` by SetDouble; `defaultValue` when the key is absent, or, with an error
    /// logged, when its text does not parse.
    static double GetDouble(const std::string& key, double defaultValue);
};

} // namespace powder
