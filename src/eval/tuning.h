// The tuning list that an outside tool sets by name with setvalue.
#pragma once

#include <string>
#include <vector>

extern std::vector<float> tuningWeights;

void setvalueCommand(const std::string& rest);
