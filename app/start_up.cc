#include "app/start_up.h"

#include <QIcon>
#include <QString>

#include "app/about_form.h"
#include "app/version.h"
#include "platform/gui/application.h"
#include "ui/main_form.h"

// The icon sits in a static library, where nothing else would make the
// linker keep it; Q_INIT_RESOURCE has to be called outside any namespace.
static void InitAppResources() { Q_INIT_RESOURCE(app_resources); }

namespace tamberlo {

void SetUpApplication(TApplication& app) {
  InitAppResources();
  app.SetTitle(QStringLiteral("Tamberlo"));
  app.setApplicationVersion(QString::fromLatin1(kVersion));
  app.setDesktopFileName(QStringLiteral("tamberlo"));
  app.setWindowIcon(QIcon(QStringLiteral(":/app/tamberlo.png")));
}

void CreateWindows() {
  MainForm = new TMainForm;
  Form1 = new TForm1;
  // Only the main window keeps the event loop running.
  Form1->setAttribute(Qt::WA_QuitOnClose, false);
}

void DestroyWindows() {
  delete Form1;
  Form1 = nullptr;
  delete MainForm;
  MainForm = nullptr;
}

}  // namespace tamberlo
