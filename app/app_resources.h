// The application's compiled-in resources (icon, About picture).
#pragma once

namespace tamberlo {

/// Registers the resources; harmless to call again. They sit in a static
/// library, where nothing else would make the linker keep them.
void InitAppResources();

}  // namespace tamberlo
