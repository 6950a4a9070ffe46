/*
 * Accepts exactly two arguments, program name and switch, and runs a stack-owned window until the
 * event loop ends.
 */
#include "app/catalog_start.h"

#include <QApplication>

#include "catalog_window/catalog_form.h"

namespace tamberlo {

bool CatalogWindowAsked(const QStringList& arguments) {
  return arguments.size() == 2 && arguments[1] == QLatin1String("--catalog");
}

int RunCatalogWindow() {
  TCatalogForm form;
  form.show();
  return QApplication::exec();
}

}  // namespace tamberlo
