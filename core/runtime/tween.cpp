#include "core/runtime/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gt {

double ease(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::QuadInOut:
            return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::ElasticOut: {
            // The formula is only near 0 and 1 at the ends; a tween must start and land exactly.
            if (t == 0 || t == 1) return t;
            constexpr double period = 0.3;
            return std::exp2(-10 * t) * std::sin((t - period / 4) * 2 * std::numbers::pi / period) +
                   1;
        }
    }
    return t;
}

}  // namespace gt
