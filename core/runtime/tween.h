#pragma once
// Easing curves for tweens: progress t in [0, 1] to eased progress (may overshoot).

namespace gt {

enum class Ease { Linear, QuadInOut, ElasticOut };

double ease(Ease e, double t);

}  // namespace gt
