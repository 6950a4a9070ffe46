// The spin edit for assistive technology: one spin box named after its group,
// with its number as a value, its edit part's text, and the arrow buttons as
// the increase and decrease actions.
#pragma once

namespace tamberlo {

/// Registers the spin edit's accessible interface with Qt; once per process.
void InstallSpinEditAccessible();

}  // namespace tamberlo
