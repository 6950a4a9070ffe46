#include "app/cover_start.h"

#include <QApplication>
#include <QUrl>

#include "cover_window/cover_form.h"
#include "platform/gui/application.h"

namespace tamberlo {

std::optional<QString> CoverWindowAsked(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1] != QLatin1String("--cover")) return std::nullopt;
  if (arguments.size() < 3) return QString();
  // A file manager may hand over a file: URL where the entry asks for a path.
  const QUrl url(arguments[2]);
  return url.isLocalFile() ? url.toLocalFile() : arguments[2];
}

int RunCoverWindow(const QString& path) {
  TCoverForm form;
  if (!path.isEmpty()) RunHandler([&] { form.OpenListing(path); });
  form.show();
  return QApplication::exec();
}

}  // namespace tamberlo
