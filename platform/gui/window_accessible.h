// A plain QWidget that is a window of its own reads to a screen reader as a
// filler, not as a window; this lets it be listed among the program's
// windows by its title.
#pragma once

namespace tamberlo {

/// Every top-level widget of the class that class_name names (as its
/// meta-object names it, namespace included) reads as a window.
void ReadAsWindow(const char* class_name);

}  // namespace tamberlo
