// The tuning list that an outside tool sets by name with setvalue.
#pragma once

#include <string>
#include <vector>

// start-up puts this one value in the list
constexpr float DEFAULT_TUNING_WEIGHT = 1.0f;

extern std::vector<float> tuningWeights;

void setvalueCommand(const std::string& rest);
