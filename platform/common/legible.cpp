/*
 * Scales the fitted stage to CSS pixels to judge fingertip size.
 */
#include "platform/common/legible.h"

namespace gt::legible {

double cssPerUnit(Size pixels, double ratio) {
    return ratio > 0 ? placeStage(pixels).scale / ratio : 0;
}

bool asksToTurn(Size pixels, double ratio, bool touch) {
    if (!touch || pixels.width <= pixels.height) return false;
    // Turns below about 0.595 CSS pixels per unit (44 / 74).
    return kSmallestControl * cssPerUnit(pixels, ratio) < kControlCss;
}

}  // namespace gt::legible
