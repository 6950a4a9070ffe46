// Tamberlo: writes a folder's contents list as plain text for a CD cover.
#include "app/catalog_start.h"
#include "app/cover_start.h"
#include "app/start_up.h"
#include "platform/gui/application.h"
#include "ui/main_form.h"

int main(int argc, char** argv) {
  tamberlo::TApplication app(argc, argv);
  tamberlo::SetUpApplication(app);
  if (const auto listing = tamberlo::CoverWindowAsked(app.arguments()))
    return tamberlo::RunCoverWindow(*listing);
  if (tamberlo::CatalogWindowAsked(app.arguments())) return tamberlo::RunCatalogWindow();
  tamberlo::CreateWindows();
  tamberlo::MainForm->show();
  const int exit_code = app.exec();
  tamberlo::DestroyWindows();
  return exit_code;
}
