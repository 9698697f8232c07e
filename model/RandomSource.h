// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One stream of floats uniform in [0, 1) for the whole run.

#include <random>

namespace tavrik {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float next() = 0;
};

// Seeded once, when the program starts.
class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(unsigned seed) : engine_(seed) {}
    float next() override {
        // generate_canonical can round up to 1.0 in float; keep the half-open range.
        float x = std::generate_canonical<float, 24>(engine_);
        return x < 1.0f ? x : 0.0f;
    }

private:
    std::mt19937 engine_;
};

} // namespace tavrik
