#include "eval/tuning.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::vector<float> weights;

struct TuningName {
  const char* name;
  size_t index;
};
constexpr TuningName tuningNames[] = {{"iid_marg", 0}};

// a double beyond the float range becomes an infinity, as IEEE rounding gives
float toSingle(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (std::isfinite(value) && std::fabs(value) > largest) return value > 0 ? infinity : -infinity;
  return float(value);
}

const TuningName* findTuningName(const std::string& name) {
  for (const TuningName& entry : tuningNames)
    if (name == entry.name) return &entry;
  return nullptr;
}

// a wrong name empties the list; a good name afterwards grows it back with
// the start-up value so that its own position exists again
void storeWeight(size_t index, float value) {
  if (index >= weights.size()) weights.resize(index + 1, DEFAULT_TUNING_WEIGHT);
  weights[index] = value;
}

}  // namespace

const std::vector<float>& tuningWeights = weights;

void initTuningWeights() { weights.push_back(DEFAULT_TUNING_WEIGHT); }

bool setTuningValue(const std::string& name, const std::string& value) {
  if (const TuningName* entry = findTuningName(name)) {
    storeWeight(entry->index, toSingle(std::atof(value.c_str())));
    return true;
  }
  weights.clear();
  return false;
}
