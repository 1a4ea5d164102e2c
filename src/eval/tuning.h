// The tuning list that an outside tool sets by name (the setvalue command)
// between games.
#pragma once

#include <string>
#include <vector>

// start-up puts this one value in the list
constexpr float DEFAULT_TUNING_WEIGHT = 1.0f;

extern const std::vector<float>& tuningWeights;

// stores the value (read leniently) under a known name and returns true; an
// unknown name empties the list and returns false
// start-up's part: the list gets its one start-up value
void initTuningWeights();
bool setTuningValue(const std::string& name, const std::string& value);
