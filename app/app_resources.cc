#include "app/app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be called outside any namespace.
static void InitAppResourcesOnce() { Q_INIT_RESOURCE(app_resources); }

namespace tamberlo {

void InitAppResources() { InitAppResourcesOnce(); }

}  // namespace tamberlo
