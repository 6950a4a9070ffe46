// The font the windows were designed with, or the nearest one at hand.
#pragma once

#include <QFont>

namespace tamberlo {

/// "MS Sans Serif" at 8 points (11 pixels at 96 dpi) where it is installed.
/// Elsewhere "Arial" as the font matching resolves it: fontconfig stands in
/// a font of Arial's widths (Liberation Sans, from fonts-liberation2), which
/// the captions' fixed rectangles were fitted to, or else its sans-serif.
QFont WindowFont();

}  // namespace tamberlo
