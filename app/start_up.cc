/*
 * Sets the application-wide properties, and creates and destroys the windows held in the globals
 * MainForm and Form1.
 */
#include "app/start_up.h"

#include <QIcon>
#include <QString>

#include "app/about_form.h"
#include "app/app_resources.h"
#include "platform/core/version.h"
#include "platform/gui/application.h"
#include "ui/main_form.h"

namespace tamberlo {

void SetUpApplication(TApplication& app) {
  // Must precede the icon below, whose path lies in these resources.
  InitAppResources();
  app.SetTitle(QStringLiteral("Tamberlo"));
  app.setApplicationVersion(QString::fromLatin1(kVersion));
  app.setDesktopFileName(QStringLiteral("org.tamberlo.Tamberlo"));
  app.setWindowIcon(QIcon(QStringLiteral(":/app/tamberlo.png")));
}

void CreateWindows() {
  MainForm = new TMainForm;
  Form1 = new TForm1;
}

void DestroyWindows() {
  // Reverse order of creation; nulling leaves no dangling global.
  delete Form1;
  Form1 = nullptr;
  delete MainForm;
  MainForm = nullptr;
}

}  // namespace tamberlo
