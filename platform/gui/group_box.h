// Group boxes drawn the class library's way.
#pragma once

class QGroupBox;

namespace tamberlo {

/// Draws the group box's caption on the top line of its frame, which runs
/// through the caption's middle, instead of above the frame: the controls'
/// places inside the box are designed for that.
void CaptionOnFrame(QGroupBox* box);

}  // namespace tamberlo
