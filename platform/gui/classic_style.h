// Group boxes, check boxes and radio buttons drawn the class library's way.
#pragma once

class QAbstractButton;
class QGroupBox;

namespace tamberlo {

/// Draws the group box's caption on the top line of its frame, which runs
/// through the caption's middle, instead of above the frame: the controls'
/// places inside the box are designed for that.
void CaptionOnFrame(QGroupBox* box);

/// Gives a check box or radio button the classic indicator: a 13-pixel box
/// with 2 pixels between it and the caption.
void ClassicIndicator(QAbstractButton* button);

}  // namespace tamberlo
